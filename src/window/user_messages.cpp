#include "window/user_messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "window/dialog_frames.h"

namespace velunor {
namespace {

BeepSound g_beep_sound = nullptr;

// The gap that the box's layout gives, in dialog units, between the text (or the icon, where it
// reaches lower) and the button: an eighth of the message font's height each.
constexpr int kGapAboveTheButton = 10;

// Qt's style leaves about 7 pixels between the icon and the button; the gap is made up below the
// text, in the button row's own margin.
void GapAboveTheButton(QMessageBox& box) {
  auto* buttons = box.findChild<QDialogButtonBox*>();
  const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (buttons == nullptr || icon == nullptr || text == nullptr || box.layout() == nullptr) return;
  box.layout()->activate();
  const int above = std::max(icon->geometry().bottom(), text->geometry().bottom());
  const int gap = buttons->geometry().top() - above - 1;
  const int wanted = qRound(kGapAboveTheButton * box.fontMetrics().height() / 8.0);
  if (gap < wanted) buttons->setContentsMargins(0, wanted - gap, 0, 0);
}

void ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  // The button centred below the text, whatever the style would do.
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
  GapAboveTheButton(box);
  // Centred on the screen, not on the window.
  box.adjustSize();
  PlaceWhenShown(&box, ScreenPlace::kCentre);
  box.exec();
  if (owner != nullptr) owner->activateWindow();
}

}  // namespace

void ShowWarning(const QString& text) {
  ShowMessage(QMessageBox::Warning, QStringLiteral("警告"), text);
}

void ShowInformation(const QString& text) {
  ShowMessage(QMessageBox::Information, QStringLiteral("情報"), text);
}

void Beep() {
  if (g_beep_sound != nullptr) {
    g_beep_sound();
  } else {
    QApplication::beep();
  }
}

void SetBeepSound(BeepSound sound) { g_beep_sound = sound; }

}  // namespace velunor
