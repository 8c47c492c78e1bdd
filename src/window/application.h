#ifndef VELUNOR_WINDOW_APPLICATION_H_
#define VELUNOR_WINDOW_APPLICATION_H_

#include <QApplication>
#include <QString>

namespace velunor {

// The application's title, formed from the executable's file name: without its folder, cut at
// its first ".", and every character after the first in lower case ("VELUNOR.EXE" gives
// "Velunor", "/usr/bin/velunor" gives "velunor").
QString ApplicationTitle(const QString& executable_path);

// The text of the error box for an error message: a "." is appended when the last character
// comes after "." in character order (a letter, a digit, any Japanese character), and not after
// ".", "!", ")" or a blank.
QString ErrorBoxText(const QString& message);

// The application object. An error that leaves an event handler is shown in a modal box, with
// the application title as caption, the critical icon and one OK button, and the event loop
// goes on.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  const QString& title() const { return title_; }

 private:
  void ShowErrorBox(const QString& message) const;

  QString title_;
};

}  // namespace velunor

#endif  // VELUNOR_WINDOW_APPLICATION_H_
