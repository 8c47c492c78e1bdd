#ifndef VELUNOR_WINDOW_FILE_NAMES_H_
#define VELUNOR_WINDOW_FILE_NAMES_H_

#include <QFile>
#include <QString>
#include <string>

namespace velunor {

// A path as the window shows it, in the bytes that the file system takes, and back.
inline std::string ToFileSystem(const QString& path) {
  return QFile::encodeName(path).toStdString();
}
inline QString FromFileSystem(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace velunor

#endif  // VELUNOR_WINDOW_FILE_NAMES_H_
