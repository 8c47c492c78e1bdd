#ifndef VELUNOR_WINDOW_NEVER_MINIMISED_H_
#define VELUNOR_WINDOW_NEVER_MINIMISED_H_

class QWidget;

namespace velunor {

// From now on `window` does not stay minimised: it is shown again at once, with the modal box or
// dialog that was open above it, active. The window asks for no minimise box, but some window
// managers (openbox among them) offer one anyway; minimised there, it took its modal box with it,
// and on a desktop without a task bar the program looked gone.
void KeepFromStayingMinimised(QWidget* window);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_NEVER_MINIMISED_H_
