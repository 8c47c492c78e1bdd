#ifndef VELUNOR_WINDOW_DIALOG_FRAMES_H_
#define VELUNOR_WINDOW_DIALOG_FRAMES_H_

class QCoreApplication;
class QWidget;

namespace velunor {

// From now on every dialog and message box of `application`, Qt's own included, is shown with a
// close box alone on its title bar: neither minimise nor maximise.
void ShowDialogsWithCloseBoxAlone(QCoreApplication* application);

// From now on the main window `main_window` is shown with a close box alone too, where the
// window manager would give it more for its Motif hints.
void ShowWithCloseBoxAlone(QWidget* main_window);

// Where a dialog's frame stands on the screen of its owner's window (the primary screen without
// an owner): centred across it, and a third or half of the free height above it.
enum class ScreenPlace { kThirdDown, kCentre };

// Each time `dialog` is shown from now on, its frame, title bar included, is placed at `place`.
void PlaceWhenShown(QWidget* dialog, ScreenPlace place);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_DIALOG_FRAMES_H_
