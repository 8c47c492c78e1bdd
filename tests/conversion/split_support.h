// What the tests of a scan split between threads share: the window's conversion and its outcome, a
// drawing of many circles, and a disk that cannot read past an offset.

#ifndef VELUNOR_TESTS_CONVERSION_SPLIT_SUPPORT_H_
#define VELUNOR_TESTS_CONVERSION_SPLIT_SUPPORT_H_

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "conversion/split_scan.h"
#include "dxf_builder.h"
#include "scan/circle_extraction.h"
#include "test_support.h"

namespace velunor::testing {

struct Outcome {
  std::string csv;    // what reached the sink, also before a failure
  std::string error;  // what() of the failure, empty when none
  std::uint64_t circles = 0;
  ScanFindings findings;
};

// Converts `path` with a reader of `buffer_size`, on `threads` threads in parts of `part_bytes`
// (0: on one thread, without parts). `meanwhile` runs after the opening, before anything is read.
inline Outcome Convert(const std::string& path, std::size_t buffer_size, std::int64_t part_bytes,
                       std::size_t room = SIZE_MAX, const std::function<void()>& meanwhile = {},
                       unsigned threads = 2, const CircleFormat* format = nullptr) {
  DxfTextReader reader(buffer_size);
  reader.Open(path);
  if (meanwhile) meanwhile();
  FillingSink sink(room);
  Outcome outcome;
  try {
    Split split{threads, part_bytes, 0};
    const FlatCircles flat = part_bytes == 0
                                 ? WriteCirclesAsCsv(reader, sink, '.', kCsvHeader, nullptr, format)
                                 : SplitScan::Write(reader, sink, '.', kCsvHeader, split, format);
    outcome.circles = flat.circles;
    outcome.findings = flat.findings;
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  outcome.csv = sink.text;
  return outcome;
}

// `count` circles in an ENTITIES section, each line ended by `line_end`.
inline std::string ManyCircles(int count, const std::string& line_end) {
  std::string dxf = Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}, line_end);
  for (int i = 0; i < count; ++i) {
    dxf += Dxf({{"  0", "CIRCLE"},
                {"  8", "0"},
                {" 10", std::to_string(i) + ".25"},
                {" 20", "-1"},
                {" 30", ""},
                {" 40", "3"}},
               line_end);
  }
  return dxf + Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}}, line_end);
}

// A disk that cannot read past an offset: reads stop short of it, and a read from it fails.
inline off_t bad_offset = 0;
inline ssize_t ReadUpToABadPlace(int fd, void* bytes, std::size_t count) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= bad_offset) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, bytes, std::min(count, static_cast<std::size_t>(bad_offset - at)));
}
inline ssize_t PreadUpToABadPlace(int fd, void* bytes, std::size_t count, off_t at) {
  if (at >= bad_offset) {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, bytes, std::min(count, static_cast<std::size_t>(bad_offset - at)), at);
}

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_CONVERSION_SPLIT_SUPPORT_H_
