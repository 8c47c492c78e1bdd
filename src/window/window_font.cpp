#include "window/window_font.h"

#include <QStringList>

namespace velunor {

QFont WindowFont() {
  QFont font(QString::fromUtf8(kWindowFontFamily));
  font.setPixelSize(17);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void RegisterWindowFontSubstitutes() {
  QFont::insertSubstitutions(
      QString::fromUtf8(kWindowFontFamily),
      {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAGothic"),
       QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
}

}  // namespace velunor
