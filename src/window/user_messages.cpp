/*
 * Shows the modal message boxes and plays the alert sound. Both kinds of box go through one
 * function, which blocks until the box is dismissed and then reactivates the window that was
 * active before.
 */
#include "window/user_messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "window/dialog_frames.h"

namespace velunor {
namespace {

BeepSound g_beep_sound = nullptr;

void ShowMessage(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  // Read before the box opens and becomes the active window itself; null when no window of the
  // program is active.
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  // The button centred below the text, whatever the style would do.
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
  // Centred on the screen, not on the window.
  box.adjustSize();
  // Must come before exec(), because the placement acts on the box's Show event.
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
