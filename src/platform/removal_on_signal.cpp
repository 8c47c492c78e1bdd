/*
 * Hands the path and the saved actions to a signal handler through two globals, since the handler
 * is given only the signal number. The handler unlinks the file, puts the previous action back and
 * raises the signal again, so that this action decides what follows. RemovalSignalsDeferred holds
 * the same signals back through the thread's mask.
 */
#include "platform/removal_on_signal.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <utility>

namespace velunor {
namespace {

// What the handler needs, set before it is installed and cleared after it is removed.
std::atomic<const char*> g_path{nullptr};
std::atomic<const struct sigaction*> g_previous{nullptr};

// Must follow the order of kSignals, by which previous_ is filled: SIGTERM is 1 in both.
int IndexOf(int signal_number) {
  return signal_number == SIGINT ? 0 : signal_number == SIGTERM ? 1 : 2;
}

// Async-signal-safe: unlink, sigaction and raise only.
void RemoveAndPassOn(int signal_number) {
  if (const char* path = g_path.load()) ::unlink(path);
  const struct sigaction* previous = g_previous.load();
  if (previous != nullptr) {
    ::sigaction(signal_number, &previous[IndexOf(signal_number)], nullptr);
  } else {
    ::signal(signal_number, SIG_DFL);
  }
  ::raise(signal_number);  // delivered once this handler returns
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(std::string path) : path_(std::move(path)) {
  g_path.store(path_.c_str());
  g_previous.store(previous_);
  struct sigaction action {};
  action.sa_handler = RemoveAndPassOn;
  ::sigemptyset(&action.sa_mask);
  // Blocks all three while the handler runs, so that a second signal cannot interrupt the removal.
  for (int signal_number : kSignals) ::sigaddset(&action.sa_mask, signal_number);
  // Each old action is saved before its handler goes in, so a signal arriving at once finds what
  // to restore.
  for (int i = 0; i < 3; ++i) {
    ::sigaction(kSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler == SIG_IGN) continue;  // nohup and the like: stays ignored
    installed_[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  for (int i = 0; i < 3; ++i) {
    if (installed_[i]) ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  g_path.store(nullptr);
  g_previous.store(nullptr);
}

RemovalSignalsDeferred::RemovalSignalsDeferred() {
  sigset_t removal_signals;
  ::sigemptyset(&removal_signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&removal_signals, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &removal_signals, &previous_);
}

RemovalSignalsDeferred::~RemovalSignalsDeferred() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace velunor
