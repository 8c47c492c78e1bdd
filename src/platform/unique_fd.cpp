/*
 * Hands a descriptor from owner to owner: the target closes its own first, and the -1 left behind
 * prevents a second close.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

namespace velunor {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace velunor
