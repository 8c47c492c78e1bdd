// The application object: its title, and the box that shows an error leaving an event handler.

#include "window/application.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "window/Unit1.h"
#include "window/window_font.h"

// QtTest pairs a test with the function of the same name ending in _data, and runs init() and
// cleanup() around each row, so that no row sees a window another has used.
class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void ApplicationTitleComesFromTheExecutableName_data();
  void ApplicationTitleComesFromTheExecutableName();
  void ErrorTextGetsAFullStop_data();
  void ErrorTextGetsAFullStop();
  void ErrorLeavingAHandlerIsShownAndTheWindowGoesOn();
  void ArgumentsAreIgnored();

 private:
  std::unique_ptr<TForm1> form_;
};

void ApplicationTest::init() {
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void ApplicationTest::cleanup() { form_.reset(); }

void ApplicationTest::ApplicationTitleComesFromTheExecutableName_data() {
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QString>("title");
  // The first letter is kept as it is, not raised: "velunor" stays in lower case, while "VELUNOR"
  // becomes "Velunor" because the letters after the first are lowered.
  QTest::newRow("installed") << "/usr/bin/velunor"
                             << "velunor";
  QTest::newRow("upper case with extension") << "VELUNOR.EXE"
                                             << "Velunor";
  // The folder goes first, then all from the first point on: "My.Tool.exe" gives "My", not
  // "My.Tool".
  QTest::newRow("cut at the first point") << "/opt/My.Tool.exe"
                                          << "My";
  QTest::newRow("point in a folder") << "/opt/v1.2/Velunor"
                                     << "Velunor";
  // The first letter counts as a character, not a byte: "Ä" stays, and "BCD" is lowered.
  QTest::newRow("only the first kept") << "ÄBCD"
                                       << "Äbcd";
}

void ApplicationTest::ApplicationTitleComesFromTheExecutableName() {
  QFETCH(QString, executable);
  QFETCH(QString, title);
  QCOMPARE(velunor::ApplicationTitle(executable), title);
}

void ApplicationTest::ErrorTextGetsAFullStop_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "Out of memory"
                          << "Out of memory.";
  QTest::newRow("digit") << "error 42"
                         << "error 42.";
  // A letter outside ASCII gets the stop too, and it is the ASCII point, not the Japanese one.
  QTest::newRow("Japanese") << "メモリが不足しています"
                            << "メモリが不足しています.";
  QTest::newRow("point") << "Done."
                         << "Done.";
  QTest::newRow("exclamation mark") << "Failed!"
                                    << "Failed!";
  QTest::newRow("parenthesis") << "failed (disk)"
                               << "failed (disk)";
  QTest::newRow("blank") << "failed "
                         << "failed ";
  // Only the last character decides, here the letter "b"; the slash inside the text changes
  // nothing.
  QTest::newRow("slash") << "a/b"
                         << "a/b.";
  // An empty message stays empty: there is no last character to look at.
  QTest::newRow("empty") << ""
                         << "";
}

void ApplicationTest::ErrorTextGetsAFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(velunor::ErrorBoxText(message), shown);
}

void ApplicationTest::ErrorLeavingAHandlerIsShownAndTheWindowGoesOn() {
  form_->Edit1->setText(QStringLiteral("/data/plan"));
  // textEdited comes from typing and not from setText(), so the error is thrown inside the key
  // press below, in the middle of Qt's event handling.
  connect(form_->Edit2, &QLineEdit::textEdited, form_.get(),
          [] { throw std::runtime_error("メモリが不足しています"); });
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  // Set before the key press, because that call does not return until the error box is closed; the
  // timer fires in the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    // Closes the box. Without it the key press below would never return.
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::keyClick(form_->Edit2, Qt::Key_A);
  QCOMPARE(caption, QApplication::applicationName());
  QCOMPARE(text, QStringLiteral("メモリが不足しています."));
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, 1);
  QVERIFY(form_->isVisible());
  QCOMPARE(form_->Edit1->text(), QStringLiteral("/data/plan"));
}

// The application object of this test was given Qt's own options (see main): none of them took.
void ApplicationTest::ArgumentsAreIgnored() {
  QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
  QCOMPARE(qApp->styleSheet(), QString());
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  QCOMPARE(form_->Button2->mapTo(form_.get(), QPoint(0, 0)), QPoint(224, 72));
}

// The program's own application object, started as "velunor -reverse -stylesheet x.qss
// -platform nope": were the options read, the window would be mirrored and restyled, or would not
// start at all.
int main(int argc, char** argv) {
  // Arrays, since the argument list needs writable characters. They and the vector stand before
  // the application object and so outlive it, as Qt requires of its arguments.
  char reverse[] = "-reverse", stylesheet[] = "-stylesheet", sheet[] = "/nonexistent/x.qss";
  char platform[] = "-platform", nope[] = "nope";
  std::vector<char*> program_arguments{argv[0],  reverse, stylesheet, sheet,
                                       platform, nope,    nullptr};
  // The closing null is not counted: seven entries, six arguments.
  velunor::Application application(static_cast<int>(program_arguments.size()) - 1,
                                   program_arguments.data());
  velunor::SetUpWindowFonts();
  ApplicationTest test;
  // The real command line goes to QtTest, so that a single test function can still be chosen by
  // name.
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
