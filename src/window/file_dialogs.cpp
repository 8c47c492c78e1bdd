#include "window/file_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

#include "text/path_parts.h"
#include "window/application.h"
#include "window/dialog_frames.h"
#include "window/file_names.h"

namespace velunor {
namespace {

// Qt's dialog has no "open read-only" check box and always refuses a name in a missing folder:
// those options need nothing of ours.
enum DialogOption : unsigned {
  kFileMustExist = 1u << 2,    // only an existing file is accepted
  kEnableSizing = 1u << 3,     // the dialog can be resized, with a grip
  kOverwritePrompt = 1u << 4,  // asks before an existing file is chosen to be replaced
};

struct DialogSettings {
  QFileDialog::AcceptMode kind;
  const char* filter;  // description "|" pattern; the description names the pattern in brackets
  const char* default_ext;
  unsigned options;
};

// The window's two dialogs, as it declares them. No title: Qt's own "Open" and "Save As".
//                                 Kind                       Filter                    DefaultExt
constexpr DialogSettings kOpenDialog1{QFileDialog::AcceptOpen, "DXF Files(*.dxf)|*.dxf", "dxf",
                                      kFileMustExist | kEnableSizing};
constexpr DialogSettings kSaveDialog1{QFileDialog::AcceptSave, "CSV Files(*.csv)|*.csv", "csv",
                                      kOverwritePrompt | kEnableSizing};

// The name box's list of completions belongs to its dialog: it closes with the dialog, and while
// it is open the dialog's buttons still answer to their Alt+letter; an Alt combination that no
// button takes is dropped (the list would type the letter into the name box).
class CompletionsOfTheDialog : public QObject {
 public:
  CompletionsOfTheDialog(QFileDialog* dialog, QAbstractItemView* list)
      : QObject(dialog), dialog_(dialog), list_(list) {
    list->installEventFilter(this);
    QObject::connect(dialog, &QDialog::finished, list, &QWidget::hide);
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::AltModifier)) return false;
    const QKeySequence pressed(key->modifiers() | key->key());
    for (QAbstractButton* button : dialog_->findChildren<QAbstractButton*>()) {
      if (button->isVisible() && button->isEnabled() &&
          QKeySequence::mnemonic(button->text()) == pressed) {
        list_->hide();
        button->click();
        return true;
      }
    }
    return AltWouldType(*key);
  }

 private:
  QFileDialog* dialog_;
  QAbstractItemView* list_;
};

void TieCompletionsToTheDialog(QFileDialog* dialog) {
  auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name_box == nullptr || name_box->completer() == nullptr) return;
  new CompletionsOfTheDialog(dialog, name_box->completer()->popup());
}

// The details list gives its columns fixed widths, which in Japanese cut the size, the type and
// the date ("1···ト") while the name column stood half empty; sized once a folder was read, they
// were still cut while the type and date of its files came in, up to seconds later. Every column
// but the name is as wide as what it shows, each time that changes; the name takes the rest, also
// when the dialog is resized.
void SizeColumnsToContents(QFileDialog* dialog) {
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr) return;
  QHeaderView* header = view->header();
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// A file dialog that opens a folder typed into its name box, as the system's dialogs do, and
// empties the name box there: Qt's would add the default extension first and take "作業" for the
// file "作業.csv" (or refuse "out.dxf" as missing) rather than the folder. A dialog so gives back
// a file, never a folder.
class FolderOpeningDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    auto* name_box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name_box != nullptr ? name_box->text() : QString();
    if (!typed.isEmpty()) {
      const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
      if (QFileInfo(path).isDir()) {
        setDirectory(path);
        name_box->clear();
        // A folder's listing that comes in late reopens the list for the prefix it was asked for.
        if (QCompleter* completer = name_box->completer()) {
          completer->setCompletionPrefix(QString());
          completer->popup()->hide();
        }
        return;
      }
    }
    QFileDialog::accept();
  }
};

// A dialog of `settings` that opens in `folder` (empty: the current folder), the only one in its
// history.
QFileDialog* CreateDialog(QWidget* owner, const DialogSettings& settings,
                          const QString& folder = {}) {
  auto* dialog = new FolderOpeningDialog(owner, QString(), folder);
  // Qt's own dialog, the same on every desktop. Its name filters ignore letter case, so the
  // filter lists PLAN.DXF too.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(settings.kind);
  dialog->setFileMode(settings.options & kFileMustExist ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !(settings.options & kOverwritePrompt));
  dialog->setSizeGripEnabled(settings.options & kEnableSizing);
  dialog->setNameFilter(QString::fromLatin1(settings.filter).section(QLatin1Char('|'), 0, 0));
  dialog->setDefaultSuffix(QString::fromLatin1(settings.default_ext));
  dialog->setWindowModality(Qt::ApplicationModal);
  PlaceWhenShown(dialog, ScreenPlace::kThirdDown);
  TieCompletionsToTheDialog(dialog);
  SizeColumnsToContents(dialog);
  return dialog;
}

// The name box and the list keep what they held at the last closing, and Qt gives no way to
// empty them but through the widgets themselves. Emptied first, the name box also selects the
// file named next in the list, as it does whenever its text changes.
void ShowInNameBox(QFileDialog* dialog, const QString& name) {
  if (auto* name_box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    name_box->clear();
  }
  if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
    list->clearSelection();
  }
  dialog->selectFile(name);
}

}  // namespace

QFileDialog* CreateOpenDialog1(QWidget* owner) { return CreateDialog(owner, kOpenDialog1); }

QFileDialog* CreateSaveDialog1(QWidget* owner) { return CreateDialog(owner, kSaveDialog1); }

std::optional<QString> BrowseFrom(QFileDialog*& dialog, const QString& start) {
  const std::string path = ToFileSystem(start);
  const QString folder = FromFileSystem(StartingFolder(FolderPart(path)));
  const bool folder_usable = !folder.isEmpty() && QFileInfo(folder).isDir();
  // Back and Forward would step through the folders of earlier openings: each opening is a new
  // dialog of the same settings, made in its starting folder. A relative folder would make the
  // chosen path relative too.
  QFileDialog* fresh =
      CreateDialog(dialog->parentWidget(),
                   dialog->acceptMode() == QFileDialog::AcceptOpen ? kOpenDialog1 : kSaveDialog1,
                   folder_usable ? QDir(folder).absolutePath() : QDir::currentPath());
  delete dialog;
  dialog = fresh;
  ShowInNameBox(dialog, FromFileSystem(NamePart(path)));
  QWidget* window = dialog->parentWidget()->window();
  const bool confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
  window->activateWindow();
  if (!confirmed) return std::nullopt;
  return FromFileSystem(PathWithoutExtension(ToFileSystem(dialog->selectedFiles().constFirst())));
}

}  // namespace velunor
