/*
 * An event filter watches the window's state changes; once the window is minimised, it queues a
 * call that restores it and activates it, or the modal widget open at the time.
 */
#include "window/never_minimised.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velunor {
namespace {

void ShowAgain(QWidget* window) {
  if (!window->isMinimized()) return;
  // Clears the minimised bit alone, so a maximised window comes back maximised.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* active = modal != nullptr ? modal : window;
  active->show();
  active->raise();
  active->activateWindow();
}

class NeverMinimised : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      QPointer<QWidget> window = static_cast<QWidget*>(watched);
      // Not from within the change: the window system finishes minimising first.
      if (window->isMinimized()) {
        QTimer::singleShot(0, window, [window] {
          if (window) ShowAgain(window);
        });
      }
    }
    return false;
  }
};

}  // namespace

void KeepFromStayingMinimised(QWidget* window) {
  // The filter is the window's child and is deleted with it.
  window->installEventFilter(new NeverMinimised(window));
}

}  // namespace velunor
