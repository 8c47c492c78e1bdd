/*
 * Holds the single table of system calls behind System(), returned by reference so that a replaced
 * entry serves later callers too.
 */
#include "platform/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace velunor {
namespace {

int OpenUnnamed(const char* folder, int flags, mode_t mode) { return ::open(folder, flags, mode); }

}  // namespace

SystemCalls& System() {
  static SystemCalls calls{::read,   ::pread,     ::write,  ::fsync,
                           ::rename, OpenUnnamed, ::unlink, ::fstat};
  return calls;
}

}  // namespace velunor
