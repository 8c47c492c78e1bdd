// The application object: its title, and the box that shows an error leaving an event handler.

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "Unit1.h"
#include "window/application.h"
#include "window_test_main.h"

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
  QTest::newRow("installed") << "/usr/bin/velunor" << "velunor";
  QTest::newRow("upper case with extension") << "VELUNOR.EXE" << "Velunor";
  QTest::newRow("cut at the first point") << "/opt/My.Tool.exe" << "My";
  QTest::newRow("point in a folder") << "/opt/v1.2/Velunor" << "Velunor";
  QTest::newRow("only the first kept") << "ÄBCD" << "Äbcd";
}

void ApplicationTest::ApplicationTitleComesFromTheExecutableName() {
  QFETCH(QString, executable);
  QFETCH(QString, title);
  QCOMPARE(velunor::ApplicationTitle(executable), title);
}

void ApplicationTest::ErrorTextGetsAFullStop_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "Out of memory" << "Out of memory.";
  QTest::newRow("digit") << "error 42" << "error 42.";
  QTest::newRow("Japanese") << "メモリが不足しています" << "メモリが不足しています.";
  QTest::newRow("point") << "Done." << "Done.";
  QTest::newRow("exclamation mark") << "Failed!" << "Failed!";
  QTest::newRow("parenthesis") << "failed (disk)" << "failed (disk)";
  QTest::newRow("blank") << "failed " << "failed ";
  QTest::newRow("slash") << "a/b" << "a/b.";
  QTest::newRow("empty") << "" << "";
}

void ApplicationTest::ErrorTextGetsAFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(velunor::ErrorBoxText(message), shown);
}

void ApplicationTest::ErrorLeavingAHandlerIsShownAndTheWindowGoesOn() {
  form_->Edit1->setText(QStringLiteral("/data/plan"));
  connect(form_->Edit2, &QLineEdit::textEdited, form_.get(),
          [] { throw std::runtime_error("メモリが不足しています"); });
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::keyClick(form_->Edit2, Qt::Key_A);
  QCOMPARE(caption, static_cast<velunor::Application*>(qApp)->title());
  QCOMPARE(text, QStringLiteral("メモリが不足しています."));
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, 1);
  QVERIFY(form_->isVisible());
  QCOMPARE(form_->Edit1->text(), QStringLiteral("/data/plan"));
}

VELUNOR_WINDOW_TEST_MAIN(ApplicationTest)

#include "application_test.moc"
