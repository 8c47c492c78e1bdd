#ifndef VELUNOR_WINDOW_WINDOW_FONT_H_
#define VELUNOR_WINDOW_WINDOW_FONT_H_

#include <QFont>

class QLabel;

namespace velunor {

// The family the window asks for by name.
inline constexpr char kWindowFontFamily[] = "ＭＳ Ｐゴシック";

// The font of every control: the family above at 17 pixels, so that it keeps its size on every
// screen. Where that family is missing, a proportional Japanese Gothic stands in (see
// SetUpWindowFonts).
QFont WindowFont();

// Tells Qt which installed families stand in for the window's family, best first: the
// proportional Japanese Gothics, then Noto's (proportional but for full-width letters), then the
// monospaced IPAGothic. And gives the dialogs and message boxes that family at the desktop's
// size: without it they took the desktop's default face, a monospaced Japanese Gothic under a
// Japanese locale.
void SetUpWindowFonts();

// Where a label's text, on one line, runs past the label's edge in its font (a Japanese face that
// sets full-width letters at full width), the font is made smaller, a pixel at a time, until the
// text shows whole.
void ShrinkToFit(QLabel* label);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_WINDOW_FONT_H_
