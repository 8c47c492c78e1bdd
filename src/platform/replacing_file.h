#ifndef VELUNOR_PLATFORM_REPLACING_FILE_H_
#define VELUNOR_PLATFORM_REPLACING_FILE_H_

#include <string>

#include "platform/unique_fd.h"

namespace velunor {

// A new file that takes the place of `destination` only when Commit succeeds.
//
// The content goes to a temporary file created exclusively in the destination's folder, which is
// synced and renamed over the destination at Commit. Until then, and whenever anything fails,
// an existing destination stays exactly as it was, and the temporary file is removed when the
// object goes. A destination that is a symbolic link is written through: the link's target is
// replaced and the link stays.
class ReplacingFile {
 public:
  // Refuses an existing destination that is not a regular file (EISDIR for a folder, EINVAL
  // otherwise), that may not be written (EACCES; also for root when no write permission bit is
  // set), or that another program holds a lock on for writing (EAGAIN). Throws
  // std::system_error for these and for any failure to create the temporary file.
  explicit ReplacingFile(const std::string& destination);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for writing and write-locked.
  int fd() const { return temporary_fd_.get(); }

  // Syncs the content to the disk and renames the temporary file over the destination.
  // Throws std::system_error; the destination is then unchanged.
  void Commit();

 private:
  std::string destination_;  // the path as given, for messages
  std::string target_;       // the file that is replaced: the destination or the link's target
  std::string temporary_;
  UniqueFd temporary_fd_;
  bool committed_ = false;
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_REPLACING_FILE_H_
