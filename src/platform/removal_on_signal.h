#ifndef VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_
#define VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_

#include <signal.h>

#include <string>

namespace velunor {

// While it lives, SIGINT, SIGTERM and SIGHUP remove the file at `path` before they take their
// course: the handler that was in place before runs (by default, the process ends). A signal that
// the process ignores stays ignored. One at a time per process; the file is not removed when
// the object goes.
class RemovalOnSignal {
 public:
  explicit RemovalOnSignal(std::string path);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  std::string path_;
  struct sigaction previous_[3];
  bool installed_[3] = {};
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_
