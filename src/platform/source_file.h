#ifndef VELUNOR_PLATFORM_SOURCE_FILE_H_
#define VELUNOR_PLATFORM_SOURCE_FILE_H_

#include <string>

#include "platform/unique_fd.h"

namespace velunor {

// Opens an existing regular file for reading and takes a shared read lock on it (an
// open-file-description lock, held until the descriptor is closed). Other programs may still
// read the file, but one that holds a write lock on it makes the open fail.
// Throws FileSystemError with the OS error code: ENOENT, EACCES, EISDIR for a folder,
// EAGAIN or EACCES when the file is write-locked. Throws NotRegularFile for a FIFO, a device or
// a socket, which is never opened, and SourceChanged when another file took the path's place
// between the check and the open.
UniqueFd OpenSourceFile(const std::string& path);

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SOURCE_FILE_H_
