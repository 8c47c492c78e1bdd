// The convert button, driven with real mouse clicks and answered in the real message boxes.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_separator.h"
#include "window/Unit1.h"
#include "window/application.h"
#include "window/user_messages.h"
#include "window_test_main.h"

namespace {

// Presses the convert button of a real window over files in a temporary folder, and checks the
// message box, the keyboard focus and the bytes left on disk. A modal box blocks the click that
// opened it, so a timer is queued before the click; it fires in the box's own event loop, copies
// what the box shows into a Shown and dismisses it. The click then returns and the test compares
// the copy. init gives each test and each data row a fresh folder and window; g_beeped is shared
// between the beep recorder, the timer and the tests.
const QByteArray kHeader = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
const QByteArray kOneCircle =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n 10\r\n2.5\r\n 40\r\n1\r\n  "
    "0\r\nEOF\r\n";
const QByteArray kNoCircle = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  0\r\nEOF\r\n";
const QByteArray kOld = "old content\r\n";

bool g_beeped = false;
void RecordBeep() { g_beeped = true; }

// What one message box showed, read from the live box.
struct Shown {
  bool opened = false;
  bool beeped_before = false;
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  bool button_centred = false;  // below the text, centred across the box
  bool icon_left_of_text = false;
  double gap_above_button = 0;  // in dialog units of the box's font: eighths of its height
};

enum class Dismissal { kEnter, kEscape, kSpace, kClickOk, kCloseBox };

// Reads the next modal message box as soon as it opens, and dismisses it.
void AnswerNextBox(Shown& shown, Dismissal dismissal) {
  // The lambda writes through the reference when the timer fires, so shown has to live until the
  // box has been answered; the dismissal is copied.
  QTimer::singleShot(0, [&shown, dismissal] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown.opened = true;
    shown.beeped_before = g_beeped;
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) shown.buttons << button->text();
    const QRect ok = box->buttons().first()->geometry();
    const QWidget* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    const QWidget* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QPoint ok_centre = box->buttons().first()->mapTo(box, QPoint(ok.width() / 2, 0));
    shown.button_centred = std::abs(ok_centre.x() - box->width() / 2) <= 1 && label != nullptr &&
                           ok_centre.y() > label->mapTo(box, QPoint(0, label->height())).y();
    if (icon != nullptr && label != nullptr) {
      // The gap runs from the lower of the two bottoms, icon or text, so a tall icon beside a
      // single line of text counts.
      const int above = std::max(icon->mapTo(box, QPoint(0, icon->height())).y(),
                                 label->mapTo(box, QPoint(0, label->height())).y());
      shown.gap_above_button = (box->buttons().first()->mapTo(box, QPoint(0, 0)).y() - above) *
                               8.0 / box->fontMetrics().height();
    }
    shown.icon_left_of_text =
        icon != nullptr && label != nullptr &&
        icon->mapTo(box, QPoint(icon->width(), 0)).x() <= label->mapTo(box, QPoint(0, 0)).x() &&
        icon->mapTo(box, QPoint(0, 0)).y() <= label->mapTo(box, QPoint(0, 0)).y();
    // This comes last, because the box may be gone once it is dismissed and everything above reads
    // from it.
    switch (dismissal) {
      case Dismissal::kEnter: QTest::keyClick(box, Qt::Key_Return); break;
      case Dismissal::kEscape: QTest::keyClick(box, Qt::Key_Escape); break;
      case Dismissal::kSpace: QTest::keyClick(box->buttons().first(), Qt::Key_Space); break;
      case Dismissal::kClickOk: QTest::mouseClick(box->buttons().first(), Qt::LeftButton); break;
      case Dismissal::kCloseBox: box->close(); break;
    }
  });
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // QVERIFY leaves only this helper when the file can't be opened; the failure is recorded and the
  // calling test runs on.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class ConvertCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void AnswersEveryOutcome_data();
  void AnswersEveryOutcome();
  void SecondClickReplacesTheCsv();
  void ChangeOfSettingsChangesTheSeparator();
  void ErrorInTheHandlerIsShownThereAndTheWindowGoesOn();
  void ConvertsInPlaceWhereTheFolderTakesNoNewFile();

 private:
  // Clicks Button2 and answers the box; returns what it showed.
  Shown ClickConvert(Dismissal dismissal);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TForm1> form_;
};

void ConvertCommandTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  velunor::SetBeepSound(RecordBeep);
  g_beeped = false;
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void ConvertCommandTest::cleanup() {
  form_.reset();
  folder_.reset();
  velunor::SetBeepSound(nullptr);
}

Shown ConvertCommandTest::ClickConvert(Dismissal dismissal) {
  Shown shown;
  g_beeped = false;
  AnswerNextBox(shown, dismissal);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  return shown;
}

using Prepare = std::function<void(const QString& folder)>;
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Dismissal)

void ConvertCommandTest::AnswersEveryOutcome_data() {
  QTest::addColumn<Prepare>("prepare");
  QTest::addColumn<QString>("edit1");  // "@" stands for the temporary folder
  QTest::addColumn<QString>("edit2");
  QTest::addColumn<Dismissal>("dismissal");
  QTest::addColumn<bool>("beep");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("focus");  // object name, and its text is selected when an edit box
  QTest::addColumn<QString>("listing");
  QTest::addColumn<QByteArray>("csv");  // the content of out.csv afterwards

  // Qt builds the table before init has made the folder, so a row can't write its files or know
  // its paths yet. It holds a function that is handed the folder later, and @ in the paths for the
  // same reason.
  const Prepare plan = [](const QString& f) { WriteBytes(f + "/plan.dxf", kOneCircle); };
  const Prepare plan_and_old = [](const QString& f) {
    WriteBytes(f + "/plan.dxf", kOneCircle);
    WriteBytes(f + "/out.csv", kOld);
  };
  const QString warning = QStringLiteral("警告");
  const QString no_source = QStringLiteral("変換元DXFファイルを指定して下さい");
  const QString no_destination = QStringLiteral("変換先CSVファイルを指定して下さい");
  const QString missing = QStringLiteral("指定したDXFファイルが存在しません");
  // The circle's 2.5 and 1 land in the first and last columns; Y and Z, which the drawing does not
  // give, come out as 0.
  const QByteArray converted = kHeader + "2.5,0,0,1\r\n";

  QTest::newRow("both boxes empty")
      << plan << ""
      << "" << Dismissal::kEnter << true << warning << no_source << "Edit1"
      << "plan.dxf" << QByteArray("<missing>");
  QTest::newRow("source empty") << plan << ""
                                << "@/out" << Dismissal::kEscape << true << warning << no_source
                                << "Edit1"
                                << "plan.dxf" << QByteArray("<missing>");
  // The source here does not exist either, yet the empty destination is reported: both boxes are
  // checked for text before the disk is looked at.
  QTest::newRow("missing source, destination empty")
      << plan << "@/nothing"
      << "" << Dismissal::kSpace << true << warning << no_destination << "Edit2"
      << "plan.dxf" << QByteArray("<missing>");
  QTest::newRow("missing source") << plan_and_old << "@/nothing"
                                  << "@/out" << Dismissal::kClickOk << true << warning << missing
                                  << "Edit1"
                                  << "out.csv plan.dxf" << kOld;
  // The extension is added to what was typed, so this asks for plan.dxf.dxf, which isn't there.
  QTest::newRow("extension typed")
      << plan << "@/plan.dxf"
      << "@/out" << Dismissal::kCloseBox << true << warning << missing << "Edit1"
      << "plan.dxf" << QByteArray("<missing>");
  // Blanks count as text: the box passes the check for emptiness and fails as a missing file.
  QTest::newRow("blanks only") << plan << "   "
                               << "@/out" << Dismissal::kEnter << true << warning << missing
                               << "Edit1"
                               << "plan.dxf" << QByteArray("<missing>");
  QTest::newRow("folder named like the source")
      << Prepare([](const QString& f) { QDir(f).mkdir("plan.dxf"); }) << "@/plan"
      << "@/out" << Dismissal::kEnter << true << warning << missing << "Edit1"
      << "plan.dxf" << QByteArray("<missing>");
  QTest::newRow("converted") << plan_and_old << "@/plan"
                             << "@/out" << Dismissal::kEnter << false << QStringLiteral("情報")
                             << QStringLiteral("変換しました！") << "Button2"
                             << "out.csv plan.dxf" << converted;
  QTest::newRow("destination ending in .csv")
      << plan << "@/plan"
      << "@/out.csv" << Dismissal::kEscape << false << QStringLiteral("情報")
      << QStringLiteral("変換しました！") << "Button2"
      << "out.csv.csv plan.dxf" << QByteArray("<missing>");
  // A drawing without circles is still a success: the CSV holds the header line alone.
  QTest::newRow("source without circles")
      << Prepare([](const QString& f) { WriteBytes(f + "/plan.dxf", kNoCircle); }) << "@/plan"
      << "@/out" << Dismissal::kEnter << false << QStringLiteral("情報")
      << QStringLiteral("変換しました！") << "Button2"
      << "out.csv plan.dxf" << kHeader;
  // The extension is found in upper case too. QDir::Name sorts by character code, so the capital P
  // stands before the o of out.csv in the listing, unlike in the rows with plan.dxf.
  QTest::newRow("source named PLAN.DXF")
      << Prepare([](const QString& f) { WriteBytes(f + "/PLAN.DXF", kOneCircle); }) << "@/PLAN"
      << "@/out" << Dismissal::kEnter << false << QStringLiteral("情報")
      << QStringLiteral("変換しました！") << "Button2"
      << "PLAN.DXF out.csv" << converted;
  QTest::newRow("source named Plan.Dxf")
      << Prepare([](const QString& f) { WriteBytes(f + "/Plan.Dxf", kOneCircle); }) << "@/Plan"
      << "@/out" << Dismissal::kEnter << false << QStringLiteral("情報")
      << QStringLiteral("変換しました！") << "Button2"
      << "Plan.Dxf out.csv" << converted;
  // A failure to convert is a warning without a beep, and focus is on the button, where the rows
  // for bad input move it to a box. The old content has to be intact afterwards.
  QTest::newRow("conversion fails: destination read-only")
      << Prepare([plan_and_old](const QString& f) {
           plan_and_old(f);
           QFile::setPermissions(f + "/out.csv", QFile::ReadOwner | QFile::ReadGroup);
         })
      << "@/plan"
      << "@/out" << Dismissal::kEnter << false << warning
      << QStringLiteral("変換出来ませんでした！") << "Button2"
      << "out.csv plan.dxf" << kOld;
  QTest::newRow("conversion fails: destination folder missing")
      << plan << "@/plan"
      << "@/nowhere/out" << Dismissal::kEnter << false << warning
      << QStringLiteral("変換出来ませんでした！") << "Button2"
      << "plan.dxf" << QByteArray("<missing>");
}

void ConvertCommandTest::AnswersEveryOutcome() {
  QFETCH(Prepare, prepare);
  QFETCH(QString, edit1);
  QFETCH(QString, edit2);
  QFETCH(Dismissal, dismissal);
  QFETCH(bool, beep);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  QFETCH(QString, focus);
  QFETCH(QString, listing);
  QFETCH(QByteArray, csv);

  const QString folder = folder_->path();
  prepare(folder);
  edit1.replace(QLatin1Char('@'), folder);
  edit2.replace(QLatin1Char('@'), folder);
  form_->Edit1->setText(edit1);
  form_->Edit2->setText(edit2);

  const Shown shown = ClickConvert(dismissal);
  QVERIFY(shown.opened);
  // The copy from the open box and the flag afterwards are both compared, so a warning has to beep
  // before its box is read, and a quiet answer may not beep at any time up to here.
  QCOMPARE(shown.beeped_before, beep);
  QCOMPARE(g_beeped, beep);
  QCOMPARE(shown.caption, caption);
  QCOMPARE(shown.text, text);
  QCOMPARE(shown.icon,
           caption == QStringLiteral("情報") ? QMessageBox::Information : QMessageBox::Warning);
  QCOMPARE(shown.buttons, QStringList{QStringLiteral("OK")});
  QVERIFY(shown.button_centred);
  QVERIFY(shown.icon_left_of_text);
  // A gap of 23 pixels in a font 20 high is 23 * 8 / 20 = 9.2 units and fails; 24 pixels are 9.6
  // and pass.
  QVERIFY2(shown.gap_above_button >= 9.5, qPrintable(QString::number(shown.gap_above_button)));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());

  // The window's focus: where the keyboard goes once the window is active again.
  QWidget* focused = form_->focusWidget();
  QVERIFY(focused != nullptr);
  QCOMPARE(focused->objectName(), focus);
  // Where focus went to an edit box its whole text is selected, so typing replaces it; for an
  // empty box the comparison holds with two empty strings.
  if (auto* box = qobject_cast<QLineEdit*>(focused)) QCOMPARE(box->selectedText(), box->text());
  QCOMPARE(form_->Edit1->text(), edit1);
  QCOMPARE(form_->Edit2->text(), edit2);

  // Hidden entries are listed too, so a temporary file left beside the CSV fails the comparison.
  QCOMPARE(QDir(folder)
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)
               .join(' '),
           listing);
  QCOMPARE(ReadBytes(folder + "/out.csv"), csv);
}

// The second drawing gives fewer bytes than the first, so a row appended to the first result or
// left over from it would show after the header.
void ConvertCommandTest::SecondClickReplacesTheCsv() {
  const QString folder = folder_->path();
  WriteBytes(folder + "/plan.dxf", kOneCircle);
  form_->Edit1->setText(folder + "/plan");
  form_->Edit2->setText(folder + "/out");
  QCOMPARE(ClickConvert(Dismissal::kEnter).text, QStringLiteral("変換しました！"));
  WriteBytes(folder + "/plan.dxf", kNoCircle);
  const Shown second = ClickConvert(Dismissal::kEnter);
  QCOMPARE(second.text, QStringLiteral("変換しました！"));
  QCOMPARE(ReadBytes(folder + "/out.csv"), kHeader);
}

void ConvertCommandTest::ChangeOfSettingsChangesTheSeparator() {
  const QByteArray old_locale = qgetenv("LC_ALL");
  const QString folder = folder_->path();
  WriteBytes(folder + "/plan.dxf", kOneCircle);
  form_->Edit1->setText(folder + "/plan");
  form_->Edit2->setText(folder + "/out");
  qputenv("LC_ALL", "de_DE.UTF-8");
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(form_.get(), &change);
  const Shown shown = ClickConvert(Dismissal::kEnter);
  // Put back before the comparisons: QCOMPARE returns from the test on a mismatch, and later tests
  // would then run with the German separator.
  qputenv("LC_ALL", old_locale);
  velunor::ReloadDecimalSeparator();
  QCOMPARE(shown.text, QStringLiteral("変換しました！"));
  // 2.5 becomes 2,5 and is quoted, since the comma also parts the columns; 0 and 1 have no comma
  // and stay bare.
  QCOMPARE(ReadBytes(folder + "/out.csv"), kHeader + "\"2,5\",0,0,1\r\n");
}

// An error inside the handler is caught at its boundary, not thrown through Qt's click and
// signal code: the button is not left pressed, and the window keeps its state.
void ConvertCommandTest::ErrorInTheHandlerIsShownThereAndTheWindowGoesOn() {
  // Edit1 is empty, so the click takes the path of the warning, whose beep throws before the
  // warning's own box can open.
  velunor::SetBeepSound([] { throw std::runtime_error("no sound device"); });
  form_->Edit2->setText(QStringLiteral("/out/result"));
  Shown shown;
  AnswerNextBox(shown, Dismissal::kEnter);
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  QVERIFY(shown.opened);
  QCOMPARE(shown.caption, QApplication::applicationName());
  QCOMPARE(shown.text, QStringLiteral("no sound device."));
  QCOMPARE(shown.icon, QMessageBox::Critical);
  QVERIFY(!form_->Button2->isDown());
  QCOMPARE(form_->Edit2->text(), QStringLiteral("/out/result"));
  QTRY_COMPARE(QApplication::activeWindow(), form_.get());
  // With a beep that does not throw, the same click gives its ordinary warning, which shows that
  // the button still works.
  velunor::SetBeepSound(RecordBeep);
  QCOMPARE(ClickConvert(Dismissal::kEnter).text,
           QStringLiteral("変換元DXFファイルを指定して下さい"));
}

// Runs this test function again in a process of its own, as a user other than root (for whom
// every folder takes new files); returns its exit status.
int RunAsAnotherUser(const char* function, const QString& home) {
  constexpr uid_t kUser = 40004;
  // The new user has to own its home to write there. Exit statuses are never negative, so -1 is
  // free to mean that no exit status was obtained.
  if (::chown(home.toLocal8Bit().constData(), kUser, kUser) != 0) return -1;
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_RUNTIME_DIR=")) {
      environment.emplace_back(variable);
    }
  }
  environment.push_back("HOME=" + home.toStdString());
  environment.push_back("XDG_RUNTIME_DIR=" + home.toStdString());
  // The pointers lead into the strings of environment, which may not change from here on; execle
  // wants a null at the end.
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups go first and the user last: after setuid the process has lost the right to change its
    // groups. execle returns only on failure, and _exit then ends the child without running the
    // parent's exit handlers or flushing its buffers a second time.
    if (::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0) {
      ::execle("/proc/self/exe", "convert_command_tests", function, nullptr, envp.data());
    }
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A CSV that may be written, in a folder that takes no new file: converted over it in place, with
// the message of success, and no other file left.
void ConvertCommandTest::ConvertsInPlaceWhereTheFolderTakesNoNewFile() {
  // Root can write into a folder whatever its permission bits, so the real test runs in the child;
  // there geteuid is not 0, so it goes on below and does not start another.
  if (::geteuid() == 0) {
    QTemporaryDir home;
    QCOMPARE(RunAsAnotherUser("ConvertsInPlaceWhereTheFolderTakesNoNewFile", home.path()), 0);
    return;
  }
  const QString folder = folder_->path();
  WriteBytes(folder + "/plan.dxf", kOneCircle);
  WriteBytes(folder + "/out.csv", kOld);
  const QFile::Permissions open = QFile::permissions(folder);
  // Without the write bit no entry can be added to the folder or removed from it, but out.csv
  // itself can still be opened for writing.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  form_->Edit1->setText(folder + "/plan");
  form_->Edit2->setText(folder + "/out");
  const Shown shown = ClickConvert(Dismissal::kEnter);
  // Restored before the first comparison, which may return early; QTemporaryDir can't delete the
  // files while the folder is closed to writing.
  QFile::setPermissions(folder, open);
  QCOMPARE(shown.caption, QStringLiteral("情報"));
  QCOMPARE(shown.text, QStringLiteral("変換しました！"));
  QCOMPARE(ReadBytes(folder + "/out.csv"), kHeader + "2.5,0,0,1\r\n");
  QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
           2);
}

VELUNOR_WINDOW_TEST_MAIN(ConvertCommandTest)

#include "convert_command_test.moc"
