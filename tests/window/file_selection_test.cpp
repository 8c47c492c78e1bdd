// The browse buttons with Qt's real file dialog, answered with keys as a user answers it.

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "file_dialog_driver.h"
#include "window/Unit1.h"
#include "window/application.h"
#include "window/user_messages.h"
#include "window_test_main.h"

// Checks which folder, name and list the dialog of each browse button opens with, and what text
// its answer puts back in the edit box. Button1 is tested with Edit1 and Button3 with Edit2. The
// tests go through Browse: the click blocks while the dialog is up, a timer inside BrowseWith
// records the dialog into an Opened and then runs the function passed in, which has to close the
// dialog or the click does not return. init makes the temporary folder the current one as well, so
// a box that names no usable folder leads back to it.
class FileSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void PathPartsOfTheBoxStartTheDialog_data();
  void PathPartsOfTheBoxStartTheDialog();
  void ConfirmingAtOnceGivesThePathWithoutExtension();
  void ChosenFileGivesItsFullPath_data();
  void ChosenFileGivesItsFullPath();
  void CancelLeavesTheBoxAlone();
  void SaveDialogAsksBeforeReplacing();
  void CompletionListClosesWithTheDialog();
  void UpperCaseDrawingIsListedChosenAndConverted();
  void SaveDialogGivesAnyExtensionBackWithout();
  void NothingCarriesOverFromAnEarlierOpening_data();
  void NothingCarriesOverFromAnEarlierOpening();
  void AnySpellingOfTheExtensionIsChosenAtOnce_data();
  void AnySpellingOfTheExtensionIsChosenAtOnce();
  void TypedFolderIsOpenedNotChosen_data();
  void TypedFolderIsOpenedNotChosen();
  void EachOpeningStartsWithNoWayBack();

 private:
  // Clicks `button`; while the dialog is open, records it, then does `act` with it.
  Opened Browse(QPushButton* button, const std::function<void(QFileDialog*)>& act);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TForm1> form_;
  QString path_;  // the temporary folder, resolved
};

// path_ is the folder with symbolic links resolved, and tests build their expected paths from it,
// so these can be compared with the paths the dialog reports.
void FileSelectionTest::init() { OpenFolderAndWindow(folder_, path_, form_); }

void FileSelectionTest::cleanup() {
  form_.reset();
  folder_.reset();
}

Opened FileSelectionTest::Browse(QPushButton* button,
                                 const std::function<void(QFileDialog*)>& act) {
  return BrowseWith(button, act);
}

void FileSelectionTest::PathPartsOfTheBoxStartTheDialog_data() {
  QTest::addColumn<bool>("source");  // Button1 and Edit1, or Button3 and Edit2
  QTest::addColumn<QString>("box");  // "@" stands for the temporary folder
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::newRow("existing source") << true << "@/drawings/plan"
                                   << "@/drawings"
                                   << "plan";
  // The first row shows plan without its extension, but this name, which has a dot of its own, is
  // shown with .dxf at the end.
  QTest::newRow("existing source with a dot in its name") << true << "@/drawings/site.plan"
                                                          << "@/drawings"
                                                          << "site.plan.dxf";
  // A source has to exist to count: neither its folder nor its name is taken over, and the dialog
  // starts in the current folder.
  QTest::newRow("missing source") << true << "@/drawings/none"
                                  << "@"
                                  << "";
  // A folder without a name is treated differently by the two dialogs: opening falls back to the
  // current folder, while saving keeps the folder, as the next row shows.
  QTest::newRow("folder only, open") << true << "@/drawings/"
                                     << "@"
                                     << "";
  QTest::newRow("folder only, save") << false << "@/out/"
                                     << "@/out"
                                     << "";
  QTest::newRow("destination") << false << "@/out/result"
                               << "@/out"
                               << "result";
  // Folder and name are judged apart when saving: the missing folder is dropped and the name kept.
  QTest::newRow("destination in a missing folder") << false << "@/none/result"
                                                   << "@"
                                                   << "result";
  QTest::newRow("empty box") << false << ""
                             << "@"
                             << "";
}

void FileSelectionTest::PathPartsOfTheBoxStartTheDialog() {
  QFETCH(bool, source);
  QFETCH(QString, box);
  QFETCH(QString, folder);
  QFETCH(QString, name);
  Touch(path_ + "/drawings/plan.dxf");
  Touch(path_ + "/drawings/site.plan.dxf");
  QLineEdit* edit = source ? form_->Edit1 : form_->Edit2;
  edit->setText(box.replace(QLatin1Char('@'), path_));
  const Opened opened = Browse(source ? form_->Button1 : form_->Button3, PressEscape);
  QVERIFY(opened.opened);
  QCOMPARE(opened.folder, folder.replace(QLatin1Char('@'), path_));
  QCOMPARE(opened.name, name);
  QCOMPARE(opened.title, source ? QStringLiteral("Open") : QStringLiteral("Save As"));
  QCOMPARE(opened.filters, QStringList{source ? QStringLiteral("DXF Files(*.dxf)")
                                              : QStringLiteral("CSV Files(*.csv)")});
}

void FileSelectionTest::ConfirmingAtOnceGivesThePathWithoutExtension() {
  Touch(path_ + "/drawings/plan.dxf");
  form_->Edit1->setText(path_ + "/drawings/plan");
  form_->Edit2->setText(path_ +
                        "/elsewhere/plan");  // nothing carries over from one dialog to the other
  // Enter confirms the preset name plan, which stands for plan.dxf, and the box gets the path back
  // without .dxf, just as it was.
  QVERIFY(Browse(form_->Button1, PressEnter).opened);
  QCOMPARE(form_->Edit1->text(), path_ + "/drawings/plan");
  QCOMPARE(form_->focusWidget(), form_->Button1);
  const Opened again = Browse(form_->Button1, PressEscape);
  QCOMPARE(again.folder, path_ + "/drawings");
  QCOMPARE(again.name, QStringLiteral("plan"));
  // The name box says plan while the list marks plan.dxf: the selection goes by the file and not
  // by the text shown.
  QCOMPARE(again.selected, QStringList{QStringLiteral("plan.dxf")});
}

// Whatever the box held, relative or not, a confirmed name comes back as the full path.
void FileSelectionTest::ChosenFileGivesItsFullPath_data() {
  QTest::addColumn<bool>("source");
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("chosen");  // "@" stands for the temporary folder
  QTest::newRow("save dialog, relative folder") << false << "out/result"
                                                << "zzz"
                                                << "@/out/zzz";
  // The .. is resolved away in the answer: drawings/../out becomes out.
  QTest::newRow("save dialog, folder with ..") << false << "drawings/../out/result"
                                               << "zzz"
                                               << "@/out/zzz";
  QTest::newRow("open dialog, relative folder") << true << "drawings/plan"
                                                << ""
                                                << "@/drawings/plan";
}

void FileSelectionTest::ChosenFileGivesItsFullPath() {
  QFETCH(bool, source);
  QFETCH(QString, box);
  QFETCH(QString, typed);
  QFETCH(QString, chosen);
  Touch(path_ + "/drawings/plan.dxf");
  QLineEdit* edit = source ? form_->Edit1 : form_->Edit2;
  edit->setText(box);
  QVERIFY(Browse(source ? form_->Button1 : form_->Button3, [&typed](QFileDialog* dialog) {
            if (!typed.isEmpty()) {
              // Cleared first, so that zzz stands alone and is not added to the preset result.
              NameBox(dialog)->clear();
              QTest::keyClicks(NameBox(dialog), typed);
            }
            PressEnter(dialog);
          }).opened);
  QCOMPARE(edit->text(), chosen.replace(QLatin1Char('@'), path_));
}

// Whatever an earlier opening showed or the user typed, the next opening starts from the box
// alone: an empty name means an empty name box and nothing selected.
void FileSelectionTest::NothingCarriesOverFromAnEarlierOpening_data() {
  QTest::addColumn<bool>("source");
  QTest::addColumn<QString>("first");  // "@" stands for the temporary folder
  QTest::addColumn<QString>("second");
  // Each row's first text gives the dialog a name and its second gives none: a drawing that
  // doesn't exist, or a folder alone.
  QTest::newRow("open dialog") << true << "@/drawings/plan"
                               << "@/drawings/none";
  QTest::newRow("save dialog") << false << "@/out/result"
                               << "@/out/";
}

void FileSelectionTest::NothingCarriesOverFromAnEarlierOpening() {
  QFETCH(bool, source);
  QFETCH(QString, first);
  QFETCH(QString, second);
  Touch(path_ + "/drawings/plan.dxf");
  Touch(path_ + "/out/result.csv");
  QLineEdit* edit = source ? form_->Edit1 : form_->Edit2;
  QPushButton* button = source ? form_->Button1 : form_->Button3;
  edit->setText(first.replace(QLatin1Char('@'), path_));
  // Without a name at the first opening there would be nothing to carry over, and the rest would
  // prove nothing.
  QVERIFY(!Browse(button, PressEscape).name.isEmpty());
  edit->setText(second.replace(QLatin1Char('@'), path_));
  const Opened again = Browse(button, PressEscape);
  QCOMPARE(again.name, QString());
  QCOMPARE(again.selected, QStringList());
  // second was filled in place by replace above, so it holds the real path here; Escape leaves the
  // box at that.
  QCOMPARE(edit->text(), second);
}

void FileSelectionTest::CancelLeavesTheBoxAlone() {
  form_->Edit2->setText(QStringLiteral("typed, not a path"));
  QVERIFY(Browse(form_->Button3, PressEscape).opened);
  QCOMPARE(form_->Edit2->text(), QStringLiteral("typed, not a path"));
}

void FileSelectionTest::SaveDialogAsksBeforeReplacing() {
  Touch(path_ + "/out/result.csv");
  form_->Edit2->setText(path_ + "/out/result");
  QString question;
  const Opened opened = Browse(form_->Button3, [&question](QFileDialog* dialog) {
    // Queued before Enter is pressed, because the question opens inside that key press and holds
    // it until answered. Yes then lets the dialog close with the name.
    QTimer::singleShot(0, [&question] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // With no box up the question stays empty, and the check for result.csv below fails.
      if (box == nullptr) return;
      question = box->text();
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    PressEnter(dialog);
  });
  QVERIFY(opened.listed.contains(QStringLiteral("result.csv")));
  QVERIFY2(question.contains(QStringLiteral("result.csv")), qPrintable(question));
  QCOMPARE(form_->Edit2->text(), path_ + "/out/result");
}

// The name box's completion list closes with its dialog, and while it is open Alt+O still opens.
void FileSelectionTest::CompletionListClosesWithTheDialog() {
  Touch(path_ + "/drawings/plan.dxf");
  Touch(path_ + "/drawings/plot.dxf");
  QAbstractItemView* popup = nullptr;
  const Opened opened = Browse(form_->Button1, [this, &popup](QFileDialog* dialog) {
    // Edit1 is empty, so the dialog has opened in the temporary folder and has to be moved to the
    // drawings first.
    dialog->setDirectory(path_ + "/drawings");
    popup = NameBox(dialog)->completer()->popup();
    QTest::keyClicks(NameBox(dialog), QStringLiteral("plan"));
    // The list fills from a directory read that ends in its own time, hence the wait.
    QTRY_VERIFY(popup->isVisible());
    // Closed here where Alt+O does not open: the test then fails instead of waiting.
    QTimer::singleShot(3000, dialog, &QDialog::reject);
    // The key is sent to the popup, as an open popup is what takes the keyboard.
    QTest::keyClick(popup, Qt::Key_O, Qt::AltModifier);
  });
  QVERIFY(opened.opened);
  QVERIFY(popup != nullptr && !popup->isVisible());
  QCOMPARE(form_->Edit1->text(), path_ + "/drawings/plan");
}

void FileSelectionTest::UpperCaseDrawingIsListedChosenAndConverted() {
  Touch(path_ + "/drawings/PLAN.DXF");
  Touch(path_ + "/drawings/notes.txt");
  form_->Edit2->setText(path_ + "/out/plan");
  const Opened opened = Browse(form_->Button1, [this](QFileDialog* dialog) {
    dialog->setDirectory(path_ + "/drawings");
    QTest::keyClicks(NameBox(dialog), QStringLiteral("PLAN.DXF"));
    PressEnter(dialog);
  });
  QVERIFY(opened.opened);
  QCOMPARE(form_->Edit1->text(), path_ + "/drawings/PLAN");

  // Edit1 now names a file in drawings, so this opening starts there and its list can be checked:
  // PLAN.DXF passes the filter and notes.txt does not. The first opening was recorded before the
  // move, in the temporary folder.
  const Opened listing = Browse(form_->Button1, PressEscape);
  QCOMPARE(listing.listed, QStringList{QStringLiteral("PLAN.DXF")});

  velunor::SetBeepSound([] {});
  QString answer;
  QTimer::singleShot(0, [&answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answer = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  velunor::SetBeepSound(nullptr);
  QCOMPARE(answer, QStringLiteral("変換しました！"));
  QVERIFY(QFile::exists(path_ + "/out/plan.csv"));
}

// A box that names a drawing whose extension is spelt otherwise opens the dialog with that file
// selected, and Enter chooses it.
void FileSelectionTest::AnySpellingOfTheExtensionIsChosenAtOnce_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("upper case") << "PLAN.DXF";
  QTest::newRow("mixed case") << "Plan.Dxf";
}

void FileSelectionTest::AnySpellingOfTheExtensionIsChosenAtOnce() {
  QFETCH(QString, file);
  Touch(path_ + "/drawings/" + file);
  // Both names have four letters before the dot: PLAN.DXF gives PLAN. A new row needs the same
  // length.
  const QString base = path_ + "/drawings/" + file.left(4);
  form_->Edit1->setText(base);
  const Opened opened = Browse(form_->Button1, PressEnter);
  // The name box shows the file as it is spelt on disk, with its extension, where plan.dxf is
  // shown as plan.
  QCOMPARE(opened.name, file);
  QCOMPARE(opened.selected, QStringList{file});
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(form_->Edit1->text(), base);
}

void FileSelectionTest::SaveDialogGivesAnyExtensionBackWithout() {
  // A folder alone leaves the name box empty, so the typed plan.txt is the whole name.
  form_->Edit2->setText(path_ + "/out/");
  const Opened opened = Browse(form_->Button3, [](QFileDialog* dialog) {
    QTest::keyClicks(NameBox(dialog), QStringLiteral("plan.txt"));
    PressEnter(dialog);
  });
  QVERIFY(opened.opened);
  // The extension is taken off though it isn't .csv, so converting adds its own to plan and not to
  // plan.txt.
  QCOMPARE(form_->Edit2->text(), path_ + "/out/plan");
}

void FileSelectionTest::TypedFolderIsOpenedNotChosen_data() {
  QTest::addColumn<bool>("source");
  QTest::addColumn<QString>("typed");   // into the name box of the dialog opened in the folder
  QTest::addColumn<QString>("folder");  // below the temporary folder, where the dialog moves
  QTest::newRow("save, a name") << false << "作業"
                                << "/作業";
  // The path goes through a folder that exists and back out; the dialog has to report the plain
  // /out in the end.
  QTest::newRow("save, a path up and down") << false << "作業/../out/"
                                            << "/out";
  QTest::newRow("save, a full path") << false << "@/作業/"
                                     << "/作業";
  QTest::newRow("open, a name") << true << "drawings"
                                << "/drawings";
}

// A folder typed into the name box and confirmed opens that folder and empties the name box;
// the dialog goes on, and gives back a file chosen there. The dialog opens in the temporary
// folder, and the current folder is another, where the typed name names nothing.
void FileSelectionTest::TypedFolderIsOpenedNotChosen() {
  QFETCH(bool, source);
  QFETCH(QString, typed);
  QFETCH(QString, folder);
  QDir(path_).mkpath(QStringLiteral("作業"));
  QDir::setCurrent(path_ + "/作業");
  // For the open dialog Edit1 has to name a file that exists, or the dialog would start in the
  // current folder 作業 and not in the temporary one.
  Touch(path_ + "/plan.dxf");
  // The open dialog chooses this file after the move. Saving asks nothing, since no plan.csv is
  // there.
  Touch(path_ + folder + "/plan.dxf");
  QLineEdit* edit = source ? form_->Edit1 : form_->Edit2;
  edit->setText(path_ + (source ? "/plan" : "/"));
  QString moved_to, name_after, open_after;
  const Opened opened = Browse(source ? form_->Button1 : form_->Button3, [&](QFileDialog* dialog) {
    TypeInto(NameBox(dialog), typed.replace(QLatin1Char('@'), path_));
    PressEnter(dialog);
    // State is copied into locals and compared after the dialog has closed: a failing QCOMPARE in
    // here would leave only this function, with the dialog still open and the click waiting.
    moved_to = dialog->directory().absolutePath();
    name_after = NameBox(dialog)->text();
    open_after = dialog->isVisible() ? "open" : "closed";
    // The name box is empty after the move, so plan is typed into it without clearing.
    QTest::keyClicks(NameBox(dialog), QStringLiteral("plan"));
    PressEnter(dialog);
  });
  QVERIFY(opened.opened);
  QCOMPARE(open_after, QStringLiteral("open"));
  QCOMPARE(moved_to, path_ + folder);
  QCOMPARE(name_after, QString());
  QCOMPARE(edit->text(), path_ + folder + "/plan");
  QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Back steps through the folders of this opening only.
void FileSelectionTest::EachOpeningStartsWithNoWayBack() {
  form_->Edit2->setText(path_ + "/");
  // Each starts at the value that fails, so a dialog that never opened can't pass the test.
  bool back_after_moving = false, back_at_start = true;
  const auto back = [](QFileDialog* dialog) {
    return dialog->findChild<QToolButton*>(QStringLiteral("backButton"))->isEnabled();
  };
  Browse(form_->Button3, [&](QFileDialog* dialog) {
    // out is a folder, so Enter moves the dialog into it and gives Back somewhere to go.
    QTest::keyClicks(NameBox(dialog), QStringLiteral("out"));
    PressEnter(dialog);
    back_after_moving = back(dialog);
    PressEscape(dialog);
  });
  Browse(form_->Button3, [&](QFileDialog* dialog) {
    back_at_start = back(dialog);
    PressEscape(dialog);
  });
  // Shows that Back does become enabled, without which the check below would hold for a button
  // that never works.
  QVERIFY(back_after_moving);
  QVERIFY(!back_at_start);
}

VELUNOR_WINDOW_TEST_MAIN(FileSelectionTest)

#include "file_selection_test.moc"
