#include "platform/removal_on_signal.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <utility>

namespace velunor {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler needs: the files guarded, and the handlers in place before the first guard,
// set before the handler is installed and cleared after it is removed.
std::atomic<const char*> g_paths[RemovalOnSignal::kMostFiles];
struct sigaction g_previous[3];
bool g_installed[3] = {};
int g_guards = 0;  // guards alive, on the thread that makes and ends them

// Must follow the order of kSignals, by which previous_ is filled: SIGTERM is 1 in both.
int IndexOf(int signal_number) {
  return signal_number == SIGINT ? 0 : signal_number == SIGTERM ? 1 : 2;
}

// Async-signal-safe: unlink, sigaction and raise only.
void RemoveAndPassOn(int signal_number) {
  for (auto& path : g_paths) {
    if (const char* file = path.load()) ::unlink(file);
  }
  ::sigaction(signal_number, &g_previous[IndexOf(signal_number)], nullptr);
  ::raise(signal_number);  // delivered once this handler returns
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = RemoveAndPassOn;
  ::sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) ::sigaddset(&action.sa_mask, signal_number);
  for (int i = 0; i < 3; ++i) {
    ::sigaction(kSignals[i], nullptr, &g_previous[i]);
    g_installed[i] = g_previous[i].sa_handler != SIG_IGN &&  // nohup and the like: stays ignored
                     ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (int i = 0; i < 3; ++i) {
    if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(std::string path) : path_(std::move(path)) {
  for (int i = 0; i < kMostFiles && slot_ < 0; ++i) {
    if (g_paths[i].load() == nullptr) slot_ = i;
  }
  if (slot_ < 0) throw std::length_error("too many temporary files to remove on a signal");
  g_paths[slot_].store(path_.c_str());
  if (g_guards++ == 0) InstallHandlers();
}

RemovalOnSignal::~RemovalOnSignal() {
  if (--g_guards == 0) RestoreHandlers();
  g_paths[slot_].store(nullptr);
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
