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
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "window/Unit1.h"
#include "window/application.h"
#include "window/user_messages.h"
#include "window_test_main.h"

namespace {

// Writes a small drawing with one circle instead of an empty file, so that tests can also convert
// it. Where only the name counts, as for result.csv or notes.txt, the content does not matter.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nCIRCLE\r\n 40\r\n1\r\n  0\r\nEOF\r\n");
}

// What the dialog showed when it opened.
struct Opened {
  bool opened = false;
  QString title;
  QString folder;
  QString name;
  QStringList filters;
  QStringList listed;
  QStringList selected;  // the names selected in the list
  QPoint position;       // relative to the free area of the screen
  QSize size;
};

// Finds the box by the name Qt gives it inside its own dialog; with the desktop's native dialog
// there would be no such child.
QLineEdit* NameBox(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

}  // namespace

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
  void DialogStandsCentredOnTheScreen();
  void StoresNothingBetweenRuns();
  void DialogsSpeakTheUsersLanguage();
  void DialogsAreReadableInJapanese();
  void AnySpellingOfTheExtensionIsChosenAtOnce_data();
  void AnySpellingOfTheExtensionIsChosenAtOnce();

 private:
  // Clicks `button`; while the dialog is open, records it, then does `act` with it.
  Opened Browse(QPushButton* button, const std::function<void(QFileDialog*)>& act);

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TForm1> form_;
  QString path_;  // the temporary folder, resolved
};

void FileSelectionTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  // The system's temporary folder may be reached through a link. With the resolved path, the
  // comparisons with what the dialog reports do not depend on that.
  path_ = QDir(folder_->path()).canonicalPath();
  QDir(path_).mkpath(QStringLiteral("drawings"));
  QDir(path_).mkpath(QStringLiteral("out"));
  // Relative paths in the boxes start from here, and it is where a dialog opens when its box names
  // no folder it can use.
  QDir::setCurrent(path_);
  form_ = std::make_unique<TForm1>();
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void FileSelectionTest::cleanup() {
  form_.reset();
  folder_.reset();
}

Opened FileSelectionTest::Browse(QPushButton* button,
                                 const std::function<void(QFileDialog*)>& act) {
  Opened opened;
  // The timer fires inside the dialog's event loop, while the click below is still waiting.
  // `opened` therefore stays valid, but `act` has to close the dialog, or the click would not
  // return.
  QTimer::singleShot(0, [&opened, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened.opened = true;
    opened.title = dialog->windowTitle();
    opened.folder = dialog->directory().absolutePath();
    opened.name = NameBox(dialog)->text();
    opened.filters = dialog->nameFilters();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // Qt reads the folder in the background, so the rows arrive after the dialog has opened. A
    // folder must be empty or hold at least one entry that the filter shows; otherwise this waits
    // in vain and fails.
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0 || QDir(opened.folder).isEmpty());
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      opened.listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    }
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
      opened.selected << index.data().toString();
    }
    // Measured from the free area and with the window frame, so that a panel at the edge of the
    // screen does not shift the numbers.
    opened.position =
        dialog->frameGeometry().topLeft() - dialog->screen()->availableGeometry().topLeft();
    opened.size = dialog->frameGeometry().size();
    // Comes last, because it usually closes the dialog, and everything above describes the dialog
    // as it opened.
    act(dialog);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  return opened;
}

// The keys go to the name box, where a user's typing would land, and not to the dialog itself.
void PressEnter(QFileDialog* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Return); }
void PressEscape(QFileDialog* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Escape); }

void FileSelectionTest::PathPartsOfTheBoxStartTheDialog_data() {
  QTest::addColumn<bool>("source");  // Button1 and Edit1, or Button3 and Edit2
  QTest::addColumn<QString>("box");  // "@" stands for the temporary folder
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::newRow("existing source") << true << "@/drawings/plan"
                                   << "@/drawings"
                                   << "plan";
  // The extension is shown here: "site.plan" appears as "site.plan.dxf", while "plan" above
  // appears without it.
  QTest::newRow("existing source with a dot in its name") << true << "@/drawings/site.plan"
                                                          << "@/drawings"
                                                          << "site.plan.dxf";
  // For a drawing that does not exist, neither the name nor its folder is taken over, although the
  // folder is there.
  QTest::newRow("missing source") << true << "@/drawings/none"
                                  << "@"
                                  << "";
  // The two dialogs differ here: the open dialog drops a folder without a file name, and the save
  // dialog in the next row starts in it.
  QTest::newRow("folder only, open") << true << "@/drawings/"
                                     << "@"
                                     << "";
  QTest::newRow("folder only, save") << false << "@/out/"
                                     << "@/out"
                                     << "";
  QTest::newRow("destination") << false << "@/out/result"
                               << "@/out"
                               << "result";
  // A save dialog keeps the name even if the folder is missing, since the file need not exist yet;
  // only the folder falls back to the current one.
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
  // English, because no translation is installed in this test.
  QCOMPARE(opened.title, source ? QStringLiteral("Open") : QStringLiteral("Save As"));
  QCOMPARE(opened.filters, QStringList{source ? QStringLiteral("DXF Files(*.dxf)")
                                              : QStringLiteral("CSV Files(*.csv)")});
}

void FileSelectionTest::ConfirmingAtOnceGivesThePathWithoutExtension() {
  Touch(path_ + "/drawings/plan.dxf");
  form_->Edit1->setText(path_ + "/drawings/plan");
  form_->Edit2->setText(path_ +
                        "/elsewhere/plan");  // nothing carries over from one dialog to the other
  // Enter with nothing typed takes the file the box already named. The result has to match the old
  // text exactly, without ".dxf".
  QVERIFY(Browse(form_->Button1, PressEnter).opened);
  QCOMPARE(form_->Edit1->text(), path_ + "/drawings/plan");
  QCOMPARE(form_->focusWidget(), form_->Button1);
  // The second opening shows that the path written back leads to the same file again, with its row
  // selected in the list.
  const Opened again = Browse(form_->Button1, PressEscape);
  QCOMPARE(again.folder, path_ + "/drawings");
  QCOMPARE(again.name, QStringLiteral("plan"));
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
  // The detour is resolved in the result: "drawings/../out" comes back as plain "out" under the
  // temporary folder.
  QTest::newRow("save dialog, folder with ..") << false << "drawings/../out/result"
                                               << "zzz"
                                               << "@/out/zzz";
  // Nothing is typed in this row: the name that the dialog proposes is confirmed as it stands.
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
              // The dialog opens with "result" in the name box. Without clearing it, the typed
              // letters could be joined to that name.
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
  // The first path exists and fills the name box; the second does not, so an empty name is due.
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
  // Makes sure that the first opening did show a name; otherwise the empty one below would prove
  // nothing.
  QVERIFY(!Browse(button, PressEscape).name.isEmpty());
  edit->setText(second.replace(QLatin1Char('@'), path_));
  const Opened again = Browse(button, PressEscape);
  QCOMPARE(again.name, QString());
  QCOMPARE(again.selected, QStringList());
  QCOMPARE(edit->text(), second);
}

// The dialog stands centred across the screen, with a third of the free height above it and two
// thirds below, at every opening.
void FileSelectionTest::DialogStandsCentredOnTheScreen() {
  // Button1 comes twice, so that the dialog is also measured when it is opened again after the
  // other one.
  for (QPushButton* button : {form_->Button1, form_->Button3, form_->Button1}) {
    const Opened opened = Browse(button, PressEscape);
    // What the dialog leaves free. With 1280 x 800 available and a dialog of 640 x 500, 640 x 300
    // is left: it stands at 320 across and 100 down, with 200 below.
    const QSize free = form_->screen()->availableGeometry().size() - opened.size;
    QCOMPARE(opened.position, QPoint(free.width() / 2, free.height() / 3));
  }
}

// Nothing of the dialogs is stored: no settings file under the user's folders is made or changed
// by browsing, converting and closing the window.
void FileSelectionTest::StoresNothingBetweenRuns() {
  // One line for each file under the user's settings, data and cache folders, with its size and
  // time of change. A new, changed or removed file makes the two lists differ.
  const auto snapshot = [] {
    QStringList files;
    for (const auto location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
          QStandardPaths::GenericCacheLocation}) {
      QDirIterator it(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QFileInfo file(it.next());
        files << file.filePath() + " " + QString::number(file.size()) + " " +
                     file.lastModified().toString(Qt::ISODateWithMs);
      }
    }
    return files;
  };
  const QStringList before = snapshot();
  Touch(path_ + "/drawings/plan.dxf");
  form_->Edit1->setText(path_ + "/drawings/plan");
  // There is no plan.csv in the folder yet, so Enter in the save dialog brings no question about
  // replacing.
  form_->Edit2->setText(path_ + "/out/plan");
  QVERIFY(Browse(form_->Button1, PressEnter).opened);
  QVERIFY(Browse(form_->Button3, PressEnter).opened);
  velunor::SetBeepSound([] {});
  // Answers the message box that ends the conversion, which would otherwise keep the click from
  // returning.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  velunor::SetBeepSound(nullptr);
  QVERIFY(QFile::exists(path_ + "/out/plan.csv"));
  form_.reset();  // the dialogs go with the window: Qt's dialog would write its settings now
  QCOMPARE(snapshot(), before);
}

// Qt's texts in the dialogs are in the user's language; English has no translation to load.
void FileSelectionTest::DialogsSpeakTheUsersLanguage() {
  QCOMPARE(velunor::InstallQtTranslation(QLocale::c()), nullptr);
  // The caller owns the translator. Deleting it also takes it out of the application, so that the
  // tests after this one see English again.
  std::unique_ptr<QTranslator> japanese(
      velunor::InstallQtTranslation(QLocale(QLocale::Japanese, QLocale::Japan)));
  QVERIFY(japanese != nullptr);
  // Made anew, since the window from init() was built before the translation was in place.
  form_ = std::make_unique<TForm1>();
  form_->show();
  QString label;
  const Opened opened = Browse(form_->Button1, [&label](QFileDialog* dialog) {
    label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
    PressEscape(dialog);
  });
  japanese.reset();
  QCOMPARE(opened.title, QStringLiteral("開く"));
  QCOMPARE(label, QStringLiteral("ファイル名(&N):"));
}

// In Japanese the file list names a folder's type in Japanese, shows every column but the name
// whole, and the dialog sets its texts in the window's proportional face at the desktop's size.
void FileSelectionTest::DialogsAreReadableInJapanese() {
  std::unique_ptr<QTranslator> japanese(
      velunor::InstallQtTranslation(QLocale(QLocale::Japanese, QLocale::Japan)));
  QVERIFY(japanese != nullptr);
  // Edit1 is empty, so the dialog opens in the current folder, which now holds the two folders
  // from init() and this file: the three rows awaited below.
  Touch(path_ + "/plan.dxf");
  form_ = std::make_unique<TForm1>();
  form_->show();
  QString folder_type;
  QStringList cut_columns;
  QFont dialog_font;
  const Opened opened = Browse(form_->Button1, [&](QFileDialog* dialog) {
    // Held as the base class, because QTreeView makes sizeHintForColumn protected while
    // QAbstractItemView has it public.
    QAbstractItemView* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QHeaderView* header = static_cast<QTreeView*>(view)->header();
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);  // drawings, out, plan.dxf
    // The columns may get their widths only after the rows have arrived, so the check waits for
    // the size column first.
    QTRY_VERIFY(header->sectionSize(1) >= view->sizeHintForColumn(1));
    // Row 0 is a folder, as Qt sorts folders before files; column 2 is the type.
    folder_type = view->model()->index(0, 2, view->rootIndex()).data().toString();
    for (int column = 1; column < header->count(); ++column) {
      if (header->sectionSize(column) < view->sizeHintForColumn(column)) {
        // Collects the titles of columns that are too narrow, so that a failure names them.
        cut_columns << view->model()->headerData(column, Qt::Horizontal).toString();
      }
    }
    dialog_font = dialog->font();
    PressEscape(dialog);
  });
  japanese.reset();
  QVERIFY(opened.opened);
  QCOMPARE(folder_type, QStringLiteral("フォルダ"));
  QCOMPARE(cut_columns, QStringList());
  // QFontInfo gives the face really used, which can be another than the one asked for.
  QCOMPARE(QFontInfo(dialog_font).family(), QFontInfo(form_->font()).family());
  QCOMPARE(dialog_font.pointSizeF(),
           QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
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
    // The question opens while the Enter below is being handled, so its answer is set up
    // beforehand. If no question comes, `question` stays empty and the check after the dialog
    // fails.
    QTimer::singleShot(0, [&question] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      question = box->text();
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    PressEnter(dialog);
  });
  QVERIFY(opened.listed.contains(QStringLiteral("result.csv")));
  QVERIFY2(question.contains(QStringLiteral("result.csv")), qPrintable(question));
  // After Yes the box gets the path back without ".csv", the same text it held before.
  QCOMPARE(form_->Edit2->text(), path_ + "/out/result");
}

// The name box's completion list closes with its dialog, and while it is open Alt+O still opens.
void FileSelectionTest::CompletionListClosesWithTheDialog() {
  Touch(path_ + "/drawings/plan.dxf");
  Touch(path_ + "/drawings/plot.dxf");
  QAbstractItemView* popup = nullptr;
  const Opened opened = Browse(form_->Button1, [this, &popup](QFileDialog* dialog) {
    // Edit1 is empty, so the dialog has opened elsewhere and is moved to the folder with the two
    // drawings.
    dialog->setDirectory(path_ + "/drawings");
    popup = NameBox(dialog)->completer()->popup();
    QTest::keyClicks(NameBox(dialog), QStringLiteral("plan"));
    QTRY_VERIFY(popup->isVisible());
    // Closed here where Alt+O does not open: the test then fails instead of waiting.
    QTimer::singleShot(3000, dialog, &QDialog::reject);
    // Sent to the list and not to the dialog, because an open popup is what receives the keys. The
    // shortcut has to get from there to the Open button.
    QTest::keyClick(popup, Qt::Key_O, Qt::AltModifier);
  });
  QVERIFY(opened.opened);
  // The list is looked at after its dialog has closed, which works because the dialogs live as
  // long as the window.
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
  // Only the extension goes; the capitals of the name stay, as the file could not be found again
  // under "plan".
  QCOMPARE(form_->Edit1->text(), path_ + "/drawings/PLAN");

  const Opened listing = Browse(form_->Button1, PressEscape);
  // The filter "*.dxf" lets the upper-case extension through and keeps notes.txt out.
  QCOMPARE(listing.listed, QStringList{QStringLiteral("PLAN.DXF")});

  velunor::SetBeepSound([] {});
  QString answer;
  // Here the answer comes from the conversion's message box, and Enter closes it so that the click
  // can return.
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
  // Both file names have four letters before the point: "PLAN.DXF" gives "PLAN", which is what the
  // box would hold.
  const QString base = path_ + "/drawings/" + file.left(4);
  form_->Edit1->setText(base);
  const Opened opened = Browse(form_->Button1, PressEnter);
  // The name keeps its extension as it is spelt on disk, while an ordinary "plan.dxf" is shown as
  // "plan".
  QCOMPARE(opened.name, file);
  QCOMPARE(opened.selected, QStringList{file});
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QCOMPARE(form_->Edit1->text(), base);
}

void FileSelectionTest::SaveDialogGivesAnyExtensionBackWithout() {
  form_->Edit2->setText(path_ + "/out/");
  const Opened opened = Browse(form_->Button3, [](QFileDialog* dialog) {
    // An extension other than the dialog's own is taken off as well: "plan.txt" comes back as
    // "plan", to which the conversion adds ".csv".
    QTest::keyClicks(NameBox(dialog), QStringLiteral("plan.txt"));
    PressEnter(dialog);
  });
  QVERIFY(opened.opened);
  QCOMPARE(form_->Edit2->text(), path_ + "/out/plan");
}

VELUNOR_WINDOW_TEST_MAIN(FileSelectionTest)

#include "file_selection_test.moc"
