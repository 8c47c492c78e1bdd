#include "window/dialog_frames.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace velunor {
namespace {

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window manager draws the title bar. The Motif hints that Qt sets already ask for a close
// box alone, but some window managers (openbox among them) take the buttons from the window's
// type only, and keep minimise on every dialog: minimising a modal box there hides the main
// window with it, and the program looks gone. Window managers give a tool bar neither minimise
// nor maximise; the dialog type follows in the list for one that knows no tool bars, and Qt
// keeps the box modal and bound to its owner. A box has no task-bar entry of its own to lose.
// Under another platform nothing is told.
void TellWithoutMinimise(QWidget* dialog) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t types[] = {AtomNamed(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                              AtomNamed(connection, "_NET_WM_WINDOW_TYPE_DIALOG")};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(dialog->winId()),
                      AtomNamed(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(connection);
}

bool HasFrame(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The frame's margins around the inner area. Before its first showing a window has no frame
// yet: the owner's margins stand in for them, which the window manager gives alike.
QMargins FrameMargins(const QWidget* dialog, const QWidget* owner) {
  const QWidget* framed = HasFrame(dialog) || owner == nullptr ? dialog : owner;
  const QRect frame = framed->frameGeometry();
  const QRect inner = framed->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Where the frame of `dialog`, of inner size `size`, stands: centred across its owner's screen, a
// half or a third of the free height above it.
std::optional<QPoint> PlaceFor(const QWidget* dialog, QSize size, ScreenPlace place) {
  const QWidget* owner =
      dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  const QSize frame = size.grownBy(FrameMargins(dialog, owner));
  const int share = place == ScreenPlace::kCentre ? 2 : 3;
  return QPoint(area.x() + (area.width() - frame.width()) / 2,
                area.y() + (area.height() - frame.height()) / share);
}

void Place(QWidget* dialog, ScreenPlace place) {
  const std::optional<QPoint> frame_corner = PlaceFor(dialog, dialog->size(), place);
  if (!frame_corner) return;
  // `move` places the frame of a framed window, and the inner area of one without a frame yet.
  const QWidget* owner =
      dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
  const QMargins margins = FrameMargins(dialog, owner);
  dialog->move(HasFrame(dialog) ? *frame_corner
                                : *frame_corner + QPoint(margins.left(), margins.top()));
}

// Places a dialog each time it is shown. Shown for the first time, it has no frame yet, and the
// owner's margins stand in for its own; but a resizable dialog's frame is taller by the handle
// below it. The window manager tells the frame without an event of its own: by the first
// painting the frame is known, and the dialog is placed again, by a pixel or two.
//
// The size is the one the dialog was shown with: a window's size read while the window manager
// is still settling its frame can be a passing one (a pixel wide), which put the dialog's corner
// at the screen's centre now and then. And the second placement only ever corrects the frame's
// estimate: a move further than that is not made.
class Placement : public QObject {
 public:
  Placement(QObject* parent, ScreenPlace place) : QObject(parent), place_(place) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show) {
      Place(dialog, place_);
      shown_size_ = dialog->size();
      frame_estimated_ = !HasFrame(dialog);
    } else if (event->type() == QEvent::Paint && frame_estimated_ && HasFrame(dialog)) {
      frame_estimated_ = false;
      const std::optional<QPoint> corner = PlaceFor(dialog, shown_size_, place_);
      if (corner && (*corner - dialog->frameGeometry().topLeft()).manhattanLength() <=
                        kLargestFrameCorrection) {
        dialog->move(*corner);
      }
    }
    return false;
  }

 private:
  // A frame's estimate is off by a resize handle's height at most.
  static constexpr int kLargestFrameCorrection = 24;

  ScreenPlace place_;
  QSize shown_size_;
  bool frame_estimated_ = false;
};

// Tells the window manager of each dialog, as it is about to be shown, that it has a close box
// alone.
class CloseBoxAlone : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->windowType() == Qt::Dialog) TellWithoutMinimise(widget);
    }
    return false;
  }
};

}  // namespace

void ShowDialogsWithCloseBoxAlone(QCoreApplication* application) {
  application->installEventFilter(new CloseBoxAlone(application));
}

void PlaceWhenShown(QWidget* dialog, ScreenPlace place) {
  dialog->installEventFilter(new Placement(dialog, place));
}

}  // namespace velunor
