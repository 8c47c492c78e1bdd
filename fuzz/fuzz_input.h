#ifndef VELUNOR_FUZZ_FUZZ_INPUT_H_
#define VELUNOR_FUZZ_FUZZ_INPUT_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/unique_fd.h"

namespace velunor::fuzz {

// The fuzzer's bytes as an anonymous in-memory file, read from its start.
inline UniqueFd MemoryFile(const std::uint8_t* data, std::size_t size) {
  UniqueFd fd(::memfd_create("velunor-fuzz", MFD_CLOEXEC));
  if (!fd.valid()) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t written = ::write(fd.get(), data + done, size - done);
    if (written <= 0) std::abort();
    done += static_cast<std::size_t>(written);
  }
  ::lseek(fd.get(), 0, SEEK_SET);
  return fd;
}

// Stops the run with a finding when an invariant does not hold.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace velunor::fuzz

#endif  // VELUNOR_FUZZ_FUZZ_INPUT_H_
