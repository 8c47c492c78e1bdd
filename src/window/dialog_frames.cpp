#include "window/dialog_frames.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace velunor {
namespace {

xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The X connection, where the program runs under X11; nothing under another platform, where
// nothing is told.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Tells the window manager that `window` is a tool bar, or where it knows none, of `otherwise`.
void TellToolBarOr(xcb_connection_t* connection, QWidget* window, const char* otherwise) {
  const xcb_atom_t types[] = {AtomNamed(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                              AtomNamed(connection, otherwise)};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      AtomNamed(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
  xcb_flush(connection);
}

// The window manager draws the title bar. The Motif hints that Qt sets already ask for a close
// box alone, but some window managers (openbox among them) take the buttons from the window's
// type only, and keep minimise on every dialog: minimising a modal box there hides the main
// window with it, and the program looks gone. Window managers give a tool bar neither minimise
// nor maximise; the dialog type follows in the list for one that knows no tool bars, and Qt
// keeps the box modal and bound to its owner. A box has no task-bar entry of its own to lose.
void TellWithoutMinimise(QWidget* dialog) {
  if (xcb_connection_t* connection = X11Connection()) {
    TellToolBarOr(connection, dialog, "_NET_WM_WINDOW_TYPE_DIALOG");
  }
}

// The name that the window manager gives itself, on the window that the root window's
// _NET_SUPPORTING_WM_CHECK names; empty where it gives none.
std::string WindowManagerName(xcb_connection_t* connection, xcb_window_t root) {
  const auto window_cookie =
      xcb_get_property(connection, 0, root, AtomNamed(connection, "_NET_SUPPORTING_WM_CHECK"),
                       XCB_ATOM_WINDOW, 0, 1);
  xcb_get_property_reply_t* window_reply =
      xcb_get_property_reply(connection, window_cookie, nullptr);
  std::string name;
  if (window_reply != nullptr && window_reply->format == 32 &&
      xcb_get_property_value_length(window_reply) == 4) {
    const auto checked = *static_cast<const xcb_window_t*>(xcb_get_property_value(window_reply));
    const auto name_cookie =
        xcb_get_property(connection, 0, checked, AtomNamed(connection, "_NET_WM_NAME"),
                         AtomNamed(connection, "UTF8_STRING"), 0, 64);
    xcb_get_property_reply_t* name_reply = xcb_get_property_reply(connection, name_cookie, nullptr);
    if (name_reply != nullptr) {
      name.assign(static_cast<const char*>(xcb_get_property_value(name_reply)),
                  static_cast<std::size_t>(xcb_get_property_value_length(name_reply)));
    }
    std::free(name_reply);
  }
  std::free(window_reply);
  return name;
}

// openbox gives a window of the normal type minimise whatever it asks, and a maximise button that
// does nothing to one of fixed size: it lets no Motif hint take a button away, and drops both
// only for a tool bar or a menu. Under openbox alone the main window is told it is a tool bar
// (the normal type after it, for a window manager that knows none); every other window manager
// takes the close box alone from the Motif hints that Qt sets, and keeps the normal type's
// task-bar entry.
void TellMainWindowWithoutMinimise(QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr || WindowManagerName(connection, screen->root) != "Openbox") return;
  TellToolBarOr(connection, window, "_NET_WM_WINDOW_TYPE_NORMAL");
}

const QWidget* OwnerOf(const QWidget* dialog) {
  return dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
}

// The margins of a window's frame as the window manager tells them (_NET_FRAME_EXTENTS, in the
// screen's pixels), in the program's own pixels; none before it has told them, or under another
// platform. Qt's own idea of the frame can lag behind: for a moment after mapping, and now and
// then for good, it held a frame with right and bottom edges but none above or left.
std::optional<QMargins> ToldFrameMargins(const QWidget* window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  const auto cookie =
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()),
                       AtomNamed(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  std::optional<QMargins> margins;
  if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* told = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const qreal ratio = window->devicePixelRatioF();
    const auto own = [ratio](std::uint32_t pixels) { return qRound(pixels / ratio); };
    margins = QMargins(own(told[0]), own(told[2]), own(told[1]), own(told[3]));  // l, r, t, b
  }
  std::free(reply);
  return margins;
}

// The frame's margins: as told, else as Qt has them (none for a window without a frame yet).
QMargins FrameMargins(const QWidget* window) {
  if (const std::optional<QMargins> told = ToldFrameMargins(window)) return *told;
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Where the inner area of `dialog` stands when its frame, of margins `margins` around an inner
// area of `size`, stands centred across its owner's screen, a half or a third of the free height
// above it.
std::optional<QPoint> InnerPlaceFor(const QWidget* dialog, QSize size, QMargins margins,
                                    ScreenPlace place) {
  const QWidget* owner = OwnerOf(dialog);
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return std::nullopt;
  const QRect area = screen->availableGeometry();
  const QSize frame = size.grownBy(margins);
  const int share = place == ScreenPlace::kCentre ? 2 : 3;
  return QPoint(area.x() + (area.width() - frame.width()) / 2 + margins.left(),
                area.y() + (area.height() - frame.height()) / share + margins.top());
}

// Moves a window's inner area by `by`: from where Qt has it, which holds whatever Qt takes the
// frame to be.
void MoveBy(QWidget* window, QPoint by) { window->move(window->pos() + by); }

// Places a dialog each time it is shown. Before its first showing it has no frame: the owner's
// margins stand in for its own, which the window manager gives alike but for a resizable
// dialog's handle below. The window manager tells the frame without an event of Qt's: from the
// first painting on, for a second, the frame is looked at every few milliseconds and, where it
// is told, the dialog is placed again wherever it stands off, by a pixel or a few.
//
// A window's size read while the window manager is still settling its frame can be a passing one
// (a pixel wide), which put the dialog's corner at the screen's centre now and then: such a size
// gives way to the one the dialog was shown with. And the looks only ever correct the frame's
// estimate: a move further than that is not made.
class Placement : public QObject {
 public:
  Placement(QWidget* dialog, ScreenPlace place) : QObject(dialog), dialog_(dialog), place_(place) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      PlaceAtShowing();
    } else if (event->type() == QEvent::Paint && looks_left_ > 0 && !looking_) {
      LookAtTheFrame();
    }
    return false;
  }

 private:
  // A frame's estimate is off by a resize handle's height at most.
  static constexpr int kLargestFrameCorrection = 24;
  // The frame is looked at every few milliseconds, for a second.
  static constexpr int kLooksAtTheFrame = 100;
  static constexpr int kLookInterval = 10;

  void PlaceAtShowing() {
    shown_size_ = dialog_->size();
    looks_left_ = kLooksAtTheFrame;
    const QWidget* owner = OwnerOf(dialog_);
    const std::optional<QMargins> own = ToldFrameMargins(dialog_);
    const QMargins margins = own ? *own : FrameMargins(owner != nullptr ? owner : dialog_);
    const std::optional<QPoint> inner = InnerPlaceFor(dialog_, shown_size_, margins, place_);
    if (inner) MoveBy(dialog_, *inner - dialog_->geometry().topLeft());
  }

  void LookAtTheFrame() {
    if (looks_left_ == 0 || !dialog_->isVisible()) return;
    --looks_left_;
    if (const std::optional<QMargins> told = ToldFrameMargins(dialog_)) {
      const std::optional<QPoint> inner = InnerPlaceFor(dialog_, SettledSize(), *told, place_);
      const QPoint off = inner ? *inner - dialog_->geometry().topLeft() : QPoint();
      if (!off.isNull() && off.manhattanLength() <= kLargestFrameCorrection) MoveBy(dialog_, off);
    }
    looking_ = true;
    QTimer::singleShot(kLookInterval, this, [this] {
      looking_ = false;
      LookAtTheFrame();
    });
  }

  // The dialog's size now, unless it is a passing one that cannot hold the dialog's contents.
  QSize SettledSize() const {
    const QSize now = dialog_->size();
    const QSize least = dialog_->minimumSizeHint();
    return now.width() >= least.width() && now.height() >= least.height() ? now : shown_size_;
  }

  QWidget* dialog_;
  ScreenPlace place_;
  QSize shown_size_;
  int looks_left_ = 0;
  bool looking_ = false;
};

// Tells the window manager of each dialog, as it is about to be shown, that it has a close box
// alone; of the main window too, where it is given.
class CloseBoxAlone : public QObject {
 public:
  explicit CloseBoxAlone(QObject* parent, QWidget* main_window = nullptr)
      : QObject(parent), main_window_(main_window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget == main_window_) {
        TellMainWindowWithoutMinimise(widget);
      } else if (widget->windowType() == Qt::Dialog) {
        TellWithoutMinimise(widget);
      }
    }
    return false;
  }

 private:
  QWidget* main_window_;
};

}  // namespace

void ShowDialogsWithCloseBoxAlone(QCoreApplication* application) {
  application->installEventFilter(new CloseBoxAlone(application));
}

void ShowWithCloseBoxAlone(QWidget* main_window) {
  main_window->installEventFilter(new CloseBoxAlone(main_window, main_window));
}

void PlaceWhenShown(QWidget* dialog, ScreenPlace place) {
  dialog->installEventFilter(new Placement(dialog, place));
}

}  // namespace velunor
