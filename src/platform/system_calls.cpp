#include "platform/system_calls.h"

#include <stdio.h>
#include <unistd.h>

namespace velunor {

SystemCalls& System() {
  static SystemCalls calls{::write, ::fsync, ::rename};
  return calls;
}

}  // namespace velunor
