#ifndef VELUNOR_HOLES_ON_THREADS_H_
#define VELUNOR_HOLES_ON_THREADS_H_

#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace velunor {

// Runs `work(i)` for every i below `count` on up to `threads` threads (this one among them), each
// taking the next i not yet taken; where no thread can start, all on this one. Throws the first
// exception a piece of work threw, once every thread has stopped; after it, no new piece starts.
template <typename Work>
void OnThreads(std::size_t count, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  const auto run = [&] {
    for (std::size_t i; !failed && (i = next++) < count;) {
      try {
        work(i);
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads && t < count; ++t) {
      try {
        helpers.emplace_back(run);
      } catch (const std::system_error&) {
        break;  // the threads there are do it all
      }
    }
    run();
  }  // joined
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velunor

#endif  // VELUNOR_HOLES_ON_THREADS_H_
