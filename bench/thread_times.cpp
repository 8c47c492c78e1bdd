// The time of each thread of a conversion split between threads: the wall clock, this thread's
// processor time (the search, its parts, the joins, the hole list's writing) and that of the
// helpers, on one drawing: the default conversion, and the hole list --world --shapes
// --columns=x,y,z,r,layer,shape.
//
//   thread_times FILE [THREADS]     (default 2; the CSV goes to /dev/null)

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "conversion/split_scan.h"
#include "drawing/world_circles.h"
#include "holes/hole_list.h"
#include "platform/file_sink.h"

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// User and system time of `who` (RUSAGE_SELF: the whole process; RUSAGE_THREAD: this thread).
double ProcessorSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Runs `convert` (which returns the circles written) and prints its times.
template <typename Convert>
void Measure(const char* what, unsigned threads, Convert convert) {
  const double before_self = ProcessorSeconds(RUSAGE_SELF);
  const double before_this = ProcessorSeconds(RUSAGE_THREAD);
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t circles = convert();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const double this_thread = ProcessorSeconds(RUSAGE_THREAD) - before_this;
  const double helpers = ProcessorSeconds(RUSAGE_SELF) - before_self - this_thread;
  std::printf(
      "%s: %llu circles on %u threads: wall %.1f ms, this thread %.1f ms, helpers %.1f ms\n", what,
      static_cast<unsigned long long>(circles), threads, wall.count() * 1e3, this_thread * 1e3,
      helpers * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: thread_times FILE [THREADS]\n");
    return 2;
  }
  const unsigned threads = argc == 3 ? static_cast<unsigned>(std::atoi(argv[2])) : 2;
  velunor::DxfTextReader reader;
  reader.Open(argv[1]);
  const int null = ::open("/dev/null", O_WRONLY);
  velunor::FileSink sink(null, "/dev/null");
  Measure("default", threads, [&] {
    const auto circles =
        velunor::SplitScan::Write(reader, sink, '.', velunor::kCsvHeader, velunor::Split{threads})
            .circles;
    sink.Flush();
    return circles;
  });
  velunor::HoleListOptions holes;
  holes.shapes = true;
  holes.columns = {velunor::Column::kX,      velunor::Column::kY,     velunor::Column::kZ,
                   velunor::Column::kRadius, velunor::Column::kLayer, velunor::Column::kShape};
  velunor::DxfTextReader again;
  again.Open(argv[1]);
  Measure("hole list", threads, [&] {
    velunor::HoleListJob list(sink, '.', holes, threads);
    const auto circles = velunor::WriteHoleListAsCsv(again, list, true, velunor::kMostPlacements,
                                                     velunor::Split{threads})
                             .circles;
    sink.Flush();
    return circles;
  });
  return 0;
}
