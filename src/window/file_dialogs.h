#ifndef VELUNOR_WINDOW_FILE_DIALOGS_H_
#define VELUNOR_WINDOW_FILE_DIALOGS_H_

#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace velunor {

// The dialog for choosing the source drawing: lists "DXF Files(*.dxf)" (the extension in any
// case), adds ".dxf" to a name typed without extension, and accepts only an existing file.
QFileDialog* CreateOpenDialog1(QWidget* owner);

// The dialog for choosing the destination: lists "CSV Files(*.csv)", adds ".csv", and asks
// before a chosen file that exists is replaced.
QFileDialog* CreateSaveDialog1(QWidget* owner);

// Opens `dialog`, made anew with the same settings (so that nothing of an earlier opening, its
// Back and Forward included, carries over), from `start`: in the folder part of `start`, with its
// name part in the name box (and that file selected when it is listed), both set afresh; an empty
// name empties the name box. An empty or missing folder leaves the folder to the dialog. The dialog
// stands centred across the screen of its owner's window, one third of the free height above it.
// Afterwards the owner's window is active again. Returns the chosen path without its extension, or
// nothing when the user cancels.
std::optional<QString> BrowseFrom(QFileDialog*& dialog, const QString& start);

}  // namespace velunor

#endif  // VELUNOR_WINDOW_FILE_DIALOGS_H_
