// Drives Qt's real file dialog as a user does: opens it with a browse button, records what it
// shows, and answers it with keys.

#ifndef VELUNOR_TESTS_WINDOW_FILE_DIALOG_DRIVER_H_
#define VELUNOR_TESTS_WINDOW_FILE_DIALOG_DRIVER_H_

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "window/Unit1.h"

// A drawing of one circle at `path`.
inline void Touch(const QString& path) {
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

inline QLineEdit* NameBox(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Clicks `button`; while the dialog is open, records it, then does `act` with it.
inline Opened BrowseWith(QPushButton* button, const std::function<void(QFileDialog*)>& act) {
  Opened opened;
  QTimer::singleShot(0, [&opened, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened.opened = true;
    opened.title = dialog->windowTitle();
    opened.folder = dialog->directory().absolutePath();
    opened.name = NameBox(dialog)->text();
    opened.filters = dialog->nameFilters();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0 || QDir(opened.folder).isEmpty());
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      opened.listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    }
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
      opened.selected << index.data().toString();
    }
    opened.position =
        dialog->frameGeometry().topLeft() - dialog->screen()->availableGeometry().topLeft();
    opened.size = dialog->frameGeometry().size();
    act(dialog);
  });
  QTest::mouseClick(button, Qt::LeftButton);
  return opened;
}

// Types `text` as an input method gives it, Japanese included.
inline void TypeInto(QWidget* box, const QString& text) {
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(box, &typed);
}

inline void PressEnter(QFileDialog* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Return); }
inline void PressEscape(QFileDialog* dialog) { QTest::keyClick(NameBox(dialog), Qt::Key_Escape); }

// Each test's own folder, holding `drawings` and `out`, made the current one, and the window shown
// and active: the folder resolved into `path`.
inline void OpenFolderAndWindow(std::unique_ptr<QTemporaryDir>& folder, QString& path,
                                std::unique_ptr<TForm1>& form) {
  folder = std::make_unique<QTemporaryDir>();
  path = QDir(folder->path()).canonicalPath();
  QDir(path).mkpath(QStringLiteral("drawings"));
  QDir(path).mkpath(QStringLiteral("out"));
  QDir::setCurrent(path);
  form = std::make_unique<TForm1>();
  form->show();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

#endif  // VELUNOR_TESTS_WINDOW_FILE_DIALOG_DRIVER_H_
