#ifndef VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_
#define VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_

#include <signal.h>

#include <string>

namespace velunor {

// While it lives, SIGINT, SIGTERM and SIGHUP remove the file at `path` before they take their
// course: the handler that was in place before the first of them runs (by default, the process
// ends). A signal that the process ignores stays ignored. Up to kMostFiles live at once, each
// guarding its own file (the CSV and its preview), made and ended on one thread; the file is not
// removed when the object goes.
class RemovalOnSignal {
 public:
  static constexpr int kMostFiles = 4;

  // Throws std::length_error where kMostFiles are guarded already.
  explicit RemovalOnSignal(std::string path);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  std::string path_;
  int slot_ = -1;
};

// While it lives, SIGINT, SIGTERM and SIGHUP wait: a file created or named inside its lifetime,
// together with the RemovalOnSignal for it, cannot be left by a signal that comes in between.
// Signals that arrived meanwhile are delivered when it goes.
class RemovalSignalsDeferred {
 public:
  RemovalSignalsDeferred();
  ~RemovalSignalsDeferred();
  RemovalSignalsDeferred(const RemovalSignalsDeferred&) = delete;
  RemovalSignalsDeferred& operator=(const RemovalSignalsDeferred&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_REMOVAL_ON_SIGNAL_H_
