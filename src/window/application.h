#ifndef VELUNOR_WINDOW_APPLICATION_H_
#define VELUNOR_WINDOW_APPLICATION_H_

#include <QApplication>
#include <QString>
#include <exception>

class QKeyEvent;
class QLocale;
class QTranslator;

namespace velunor {

// The application's title, formed from the executable's file name: without its folder, cut at
// its first ".", and every character after the first in lower case ("VELUNOR.EXE" gives
// "Velunor", "/usr/bin/velunor" gives "velunor").
QString ApplicationTitle(const QString& executable_path);

// The text of the error box for an error message: a "." is appended when the last character
// comes after "." in character order (a letter, a digit, any Japanese character), and not after
// ".", "!", ")" or a blank.
QString ErrorBoxText(const QString& message);

// The program's arguments as Qt gets them: the program's name alone. The window program takes
// no arguments, Qt's own (-reverse, -stylesheet, -platform, ...) included.
class ProgramNameOnly {
 protected:
  explicit ProgramNameOnly(char* program_name) : arguments_{program_name, nullptr} {}
  int count_ = 1;
  char* arguments_[2];
};

// The application object. An error that leaves an event handler is shown in a modal box, with
// the application title as caption, the critical icon and one OK button, and the event loop
// goes on. Qt's own settings (the file dialogs' history, last folder and view) are neither read
// nor written: the program stores nothing between runs. Qt's texts are in the user's language.
// An Alt combination never types into a box: it is an access key or nothing.
class Application : private ProgramNameOnly, public QApplication {
 public:
  Application(int argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's own translation for `locale`, where Qt has one: the texts of the file dialogs, of
// their questions and of the standard buttons are the desktop's, in the user's language. The
// window's own texts are Japanese whatever the locale. Returns the translation, owned by the
// application, or nothing when there is none.
QTranslator* InstallQtTranslation(const QLocale& locale);

// Whether `key` is Alt with a key that would type (X11 gives Alt+A the text "a"). An Alt
// combination is an access key or nothing: one that no button takes (Alt+A, or Alt+O while 開く is
// greyed out) must not type its letter into the path box or the dialog's name box.
bool AltWouldType(const QKeyEvent& key);

// The error box for `message`, with the application title as caption.
void ShowErrorBox(const QString& message);

// Runs the body of an event handler. An error that leaves it is shown in the error box right
// there, instead of unwinding through Qt's signal code, which does not allow it.
template <typename Body>
void RunHandler(Body body) {
  try {
    body();
  } catch (const std::exception& error) {
    ShowErrorBox(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
}

}  // namespace velunor

#endif  // VELUNOR_WINDOW_APPLICATION_H_
