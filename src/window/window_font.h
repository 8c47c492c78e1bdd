#ifndef VELUNOR_WINDOW_WINDOW_FONT_H_
#define VELUNOR_WINDOW_WINDOW_FONT_H_

#include <QFont>

namespace velunor {

// The family the window asks for by name.
inline constexpr char kWindowFontFamily[] = "ＭＳ Ｐゴシック";

// The font of every control: the family above at 17 pixels, so that it keeps its size on every
// screen. Where that family is missing, a proportional Japanese Gothic stands in (see
// RegisterWindowFontSubstitutes).
QFont WindowFont();

// Tells Qt which installed families stand in for the window's family, best first.
void RegisterWindowFontSubstitutes();

}  // namespace velunor

#endif  // VELUNOR_WINDOW_WINDOW_FONT_H_
