#include "window/file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/path_parts.h"

namespace velunor {
namespace {

struct DialogSettings {
  QFileDialog::AcceptMode accept_mode;
  QFileDialog::FileMode file_mode;  // one file; an open dialog wants it to exist
  const char* filter;
  const char* default_suffix;
};

constexpr DialogSettings kSourceDialog{QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "DXF Files(*.dxf)",
                                       "dxf"};
constexpr DialogSettings kDestinationDialog{QFileDialog::AcceptSave, QFileDialog::AnyFile, "CSV Files(*.csv)",
                                            "csv"};

QFileDialog* CreateDialog(QWidget* owner, const DialogSettings& settings) {
  auto* dialog = new QFileDialog(owner);
  // Qt's own dialog, the same on every desktop. Its name filters ignore letter case, so the
  // filter lists PLAN.DXF too. Without a title of its own it says "Open" or "Save As"; it asks
  // before replacing a file unless told otherwise, and it can be resized.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(settings.accept_mode);
  dialog->setFileMode(settings.file_mode);
  dialog->setNameFilter(QString::fromLatin1(settings.filter));
  dialog->setDefaultSuffix(QString::fromLatin1(settings.default_suffix));
  dialog->setWindowModality(Qt::ApplicationModal);
  return dialog;
}

QString FromFileSystem(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToFileSystem(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QFileDialog* CreateSourceDialog(QWidget* owner) { return CreateDialog(owner, kSourceDialog); }

QFileDialog* CreateDestinationDialog(QWidget* owner) { return CreateDialog(owner, kDestinationDialog); }

std::optional<QString> BrowseFrom(QFileDialog* dialog, const QString& box_text) {
  const std::string path = ToFileSystem(box_text);
  const QString folder = FromFileSystem(StartingFolder(FolderPart(path)));
  const bool folder_usable = !folder.isEmpty() && QFileInfo(folder).isDir();
  dialog->setDirectory(folder_usable ? folder : QDir::currentPath());
  dialog->selectFile(FromFileSystem(NamePart(path)));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return FromFileSystem(PathWithoutExtension(ToFileSystem(dialog->selectedFiles().constFirst())));
}

}  // namespace velunor
