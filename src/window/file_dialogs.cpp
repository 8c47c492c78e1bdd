#include "window/file_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

#include "text/path_parts.h"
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
// it is open the dialog's buttons still answer to their Alt+letter (the list would type the
// letter into the name box instead).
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
    return false;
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
// the date ("1···ト") while the name column stood half empty. Each time a folder has been read,
// every column but the name takes the width of what it shows; the name takes the rest, also when
// the dialog is resized.
void SizeColumnsToContents(QFileDialog* dialog) {
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (view == nullptr || model == nullptr) return;
  view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
    for (int column = 1; column < view->header()->count(); ++column) {
      view->resizeColumnToContents(column);
    }
  });
}

QFileDialog* CreateDialog(QWidget* owner, const DialogSettings& settings) {
  auto* dialog = new QFileDialog(owner);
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

std::optional<QString> BrowseFrom(QFileDialog* dialog, const QString& start) {
  const std::string path = ToFileSystem(start);
  const QString folder = FromFileSystem(StartingFolder(FolderPart(path)));
  const bool folder_usable = !folder.isEmpty() && QFileInfo(folder).isDir();
  // A relative folder would make the chosen path relative too.
  dialog->setDirectory(folder_usable ? QDir(folder).absolutePath() : QDir::currentPath());
  ShowInNameBox(dialog, FromFileSystem(NamePart(path)));
  QWidget* window = dialog->parentWidget()->window();
  const bool confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
  window->activateWindow();
  if (!confirmed) return std::nullopt;
  return FromFileSystem(PathWithoutExtension(ToFileSystem(dialog->selectedFiles().constFirst())));
}

}  // namespace velunor
