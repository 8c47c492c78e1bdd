#ifndef VELUNOR_WINDOW_USER_MESSAGES_H_
#define VELUNOR_WINDOW_USER_MESSAGES_H_

#include <QString>

namespace velunor {

// A modal box with the caption "警告", the warning icon, `text` and one button "OK", centred on
// the screen of the active window. Returns when the user dismisses it: Enter, Esc, Space, a
// click on OK and the close box all do. The box makes no sound of its own.
void ShowWarning(const QString& text);

// The same box with the caption "情報" and the information icon.
void ShowInformation(const QString& text);

// The short alert sound that comes before a warning about the user's input.
void Beep();

// Replaces the sound of Beep, so that a test can hear it; nullptr restores the system's beep.
using BeepSound = void (*)();
void SetBeepSound(BeepSound sound);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_USER_MESSAGES_H_
