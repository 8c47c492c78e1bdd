#ifndef VELUNOR_WINDOW_FILE_DIALOGS_H_
#define VELUNOR_WINDOW_FILE_DIALOGS_H_

#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace velunor {

// The dialog for choosing the source drawing: lists "DXF Files(*.dxf)" (the extension in any
// case), adds ".dxf" to a name typed without extension, and accepts only an existing file.
QFileDialog* CreateSourceDialog(QWidget* owner);

// The dialog for choosing the destination: lists "CSV Files(*.csv)", adds ".csv", and asks
// before a chosen file that exists is replaced.
QFileDialog* CreateDestinationDialog(QWidget* owner);

// Opens `dialog` from the text of a path box (a path without extension): in the box's folder,
// with the box's file name in the name box, both set afresh. An empty or missing folder leaves
// the folder to the dialog. Returns the chosen path without its extension, or nothing when the
// user cancels.
std::optional<QString> BrowseFrom(QFileDialog* dialog, const QString& box_text);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_FILE_DIALOGS_H_
