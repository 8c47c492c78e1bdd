// How the file dialogs look and what they keep: placed on the screen, in the user's language,
// readable in Japanese, and nothing stored between runs.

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

#include "file_dialog_driver.h"
#include "window/Unit1.h"
#include "window/application.h"
#include "window/user_messages.h"
#include "window_test_main.h"

class FileDialogLookTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void DialogStandsCentredOnTheScreen();
  void StoresNothingBetweenRuns();
  void DialogsSpeakTheUsersLanguage();
  void DialogsAreReadableInJapanese();

 private:
  Opened Browse(QPushButton* button, const std::function<void(QFileDialog*)>& act) {
    return BrowseWith(button, act);
  }

  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TForm1> form_;
  QString path_;  // the temporary folder, resolved
};

void FileDialogLookTest::init() { OpenFolderAndWindow(folder_, path_, form_); }

void FileDialogLookTest::cleanup() {
  form_.reset();
  folder_.reset();
}

// The dialog stands centred across the screen, with a third of the free height above it and two
// thirds below, at every opening.
void FileDialogLookTest::DialogStandsCentredOnTheScreen() {
  for (QPushButton* button : {form_->Button1, form_->Button3, form_->Button1}) {
    const Opened opened = Browse(button, PressEscape);
    const QSize free = form_->screen()->availableGeometry().size() - opened.size;
    QCOMPARE(opened.position, QPoint(free.width() / 2, free.height() / 3));
  }
}

// Nothing of the dialogs is stored: no settings file under the user's folders is made or changed
// by browsing, converting and closing the window.
void FileDialogLookTest::StoresNothingBetweenRuns() {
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
  form_->Edit2->setText(path_ + "/out/plan");
  QVERIFY(Browse(form_->Button1, PressEnter).opened);
  QVERIFY(Browse(form_->Button3, PressEnter).opened);
  velunor::SetBeepSound([] {});
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  QTest::mouseClick(form_->Button2, Qt::LeftButton);
  velunor::SetBeepSound(nullptr);
  QVERIFY(QFile::exists(path_ + "/out/plan.csv"));
  form_.reset();  // the dialogs go with the window: Qt's dialog would write its settings now
  QCOMPARE(snapshot(), before);
}

// Qt's texts in the dialogs are in the user's language; English has no translation to load.
void FileDialogLookTest::DialogsSpeakTheUsersLanguage() {
  QCOMPARE(velunor::InstallQtTranslation(QLocale::c()), nullptr);
  std::unique_ptr<QTranslator> japanese(
      velunor::InstallQtTranslation(QLocale(QLocale::Japanese, QLocale::Japan)));
  QVERIFY(japanese != nullptr);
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

namespace {

// The columns but the name that show less than their contents, at every painting of the details
// list from now on.
class CutColumns : public QObject {
 public:
  explicit CutColumns(QTreeView* view) : view_(view) { view->viewport()->installEventFilter(this); }
  QStringList cut;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    for (int column = 1; column < view_->header()->count(); ++column) {
      const QString name = view_->model()->headerData(column, Qt::Horizontal).toString();
      const QAbstractItemView* items = view_;  // where the size hint is public
      if (view_->header()->sectionSize(column) < items->sizeHintForColumn(column) &&
          !cut.contains(name)) {
        cut << name;
      }
    }
    return false;
  }

 private:
  QTreeView* view_;
};

}  // namespace

// In Japanese the file list names a folder's type in Japanese, shows every column but the name
// whole (in the folder it opens in, and from the first painting of one moved into), and the
// dialog sets its texts in the window's proportional face at the desktop's size.
void FileDialogLookTest::DialogsAreReadableInJapanese() {
  std::unique_ptr<QTranslator> japanese(
      velunor::InstallQtTranslation(QLocale(QLocale::Japanese, QLocale::Japan)));
  QVERIFY(japanese != nullptr);
  Touch(path_ + "/plan.dxf");
  for (const char* name : {"/drawings/a.csv", "/drawings/b.csv", "/drawings/図面.csv"}) {
    Touch(path_ + name);
  }
  form_ = std::make_unique<TForm1>();
  form_->show();
  QString folder_type;
  QStringList cut_columns, cut_after_moving;
  QFont dialog_font;
  const Opened opened = Browse(form_->Button1, [&](QFileDialog* dialog) {
    QAbstractItemView* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QHeaderView* header = static_cast<QTreeView*>(view)->header();
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);  // drawings, out, plan.dxf
    QTRY_VERIFY(header->sectionSize(1) >= view->sizeHintForColumn(1));
    folder_type = view->model()->index(0, 2, view->rootIndex()).data().toString();
    for (int column = 1; column < header->count(); ++column) {
      if (header->sectionSize(column) < view->sizeHintForColumn(column)) {
        cut_columns << view->model()->headerData(column, Qt::Horizontal).toString();
      }
    }
    dialog_font = dialog->font();
    PressEscape(dialog);
  });
  // From an empty folder, whose columns are as wide as their headers, into one of drawings.
  form_->Edit2->setText(path_ + "/out/");
  Browse(form_->Button3, [&](QFileDialog* dialog) {
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QTest::qWait(200);
    CutColumns watch(view);
    TypeInto(NameBox(dialog), QStringLiteral("../drawings"));
    PressEnter(dialog);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
    QTest::qWait(500);  // the types and dates come in on their own thread
    cut_after_moving = watch.cut;
    PressEscape(dialog);
  });
  japanese.reset();
  QVERIFY(opened.opened);
  QCOMPARE(folder_type, QStringLiteral("フォルダ"));
  QCOMPARE(cut_columns, QStringList());
  QCOMPARE(cut_after_moving, QStringList());
  QCOMPARE(QFontInfo(dialog_font).family(), QFontInfo(form_->font()).family());
  QCOMPARE(dialog_font.pointSizeF(),
           QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
}

VELUNOR_WINDOW_TEST_MAIN(FileDialogLookTest)

#include "file_dialog_look_test.moc"
