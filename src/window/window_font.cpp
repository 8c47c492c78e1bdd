#include "window/window_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

namespace velunor {
namespace {

// Smaller than this a Japanese text is no longer read at a glance.
constexpr int kSmallestPixelSize = 10;

}  // namespace

QFont WindowFont() {
  QFont font(QString::fromUtf8(kWindowFontFamily));
  font.setPixelSize(17);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void SetUpWindowFonts() {
  QFont::insertSubstitutions(
      QString::fromUtf8(kWindowFontFamily),
      {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("VL PGothic"),
       QStringLiteral("TakaoPGothic"), QStringLiteral("Noto Sans CJK JP"),
       QStringLiteral("Noto Sans JP"), QStringLiteral("IPAGothic")});
  QFont dialogs = QApplication::font();
  dialogs.setFamilies({QString::fromUtf8(kWindowFontFamily)});
  dialogs.setStyleHint(QFont::SansSerif);
  QApplication::setFont(dialogs);
}

void ShrinkToFit(QLabel* label) {
  QFont font = label->font();
  if (font.pixelSize() <= 0) return;
  const int width = label->contentsRect().width();
  // The ink, not the advance: a bold letter's last column reaches past its advance.
  while (QFontMetrics(font).boundingRect(label->text()).right() >= width &&
         font.pixelSize() > kSmallestPixelSize) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
}

}  // namespace velunor
