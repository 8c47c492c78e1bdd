#include "window/application.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTranslator>

#include "window/dialog_frames.h"

namespace velunor {
namespace {

// A folder that can never be made, not even by root: "/dev/null" is not a folder. Settings
// kept there are never read and never written.
constexpr char kNowhere[] = "/dev/null/velunor-stores-nothing";

void StoreNoSettings() {
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, QString::fromLatin1(kNowhere));
    }
  }
}

// Qt 6 asks for the file list's type texts ("Folder", "Drive", "%1 File") under a context of its
// own, where the translations made for Qt 5 still hold them under the file dialog's: so folders
// were listed as "Folder" in a dialog otherwise Japanese. Those texts are looked up where the
// translation has them.
class RenamedContexts : public QTranslator {
 public:
  explicit RenamedContexts(QTranslator* qt) : QTranslator(qt), qt_(qt) {}

  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return qt_->translate("QFileDialog", source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator* qt_;
};

// Whether `event` is Alt with a key that types, for a box that takes text. Access keys are
// matched before a key reaches any widget, so none is lost here.
bool TypesWithAlt(const QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::KeyPress || !AltWouldType(*static_cast<const QKeyEvent*>(event))) {
    return false;
  }
  return qobject_cast<const QLineEdit*>(receiver) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(receiver) != nullptr;
}

}  // namespace

bool AltWouldType(const QKeyEvent& key) {
  return (key.modifiers() & Qt::AltModifier) && !key.text().isEmpty() && key.text().at(0).isPrint();
}

QString ApplicationTitle(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const QString stem = name.section(QLatin1Char('.'), 0, 0);
  if (stem.isEmpty()) return stem;
  return stem.left(1) + stem.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

Application::Application(int, char** argv)
    : ProgramNameOnly(argv[0]), QApplication(count_, arguments_) {
  setApplicationName(ApplicationTitle(QString::fromLocal8Bit(argv[0])));
  StoreNoSettings();
  ShowDialogsWithCloseBoxAlone(this);
  InstallQtTranslation(QLocale::system());
}

bool Application::notify(QObject* receiver, QEvent* event) {
  if (TypesWithAlt(receiver, event)) return true;
  bool handled = false;
  RunHandler([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

QTranslator* InstallQtTranslation(const QLocale& locale) {
  auto* translation = new QTranslator(QCoreApplication::instance());
  if (!translation->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translation)) {
    delete translation;
    return nullptr;
  }
  // Goes with the translation it reads from.
  QCoreApplication::installTranslator(new RenamedContexts(translation));
  return translation;
}

void ShowErrorBox(const QString& message) {
  QWidget* active = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ErrorBoxText(message),
                  QMessageBox::Ok);
  box.exec();
  if (active != nullptr) active->activateWindow();
}

}  // namespace velunor
