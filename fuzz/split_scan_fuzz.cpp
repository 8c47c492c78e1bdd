// A drawing split between threads gives what one thread gives: the same bytes, counts and failure,
// by the flat scan (with the block references it meets, where it counts them) and in world
// coordinates, as written or in other columns and rounded. The first three bytes choose the
// reader's buffer (16 to 271 bytes), the parts (1 to 4081 bytes), the threads (1 to 3), whether
// the rows are formatted and whether references are counted; the rest is the drawing.

#include <unistd.h>

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "conversion/split_scan.h"
#include "drawing/world_circles.h"
#include "fuzz_input.h"
#include "scan/circle_extraction.h"

namespace {

class StringSink : public velunor::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

struct Outcome {
  std::string csv;
  std::string failure;
  std::uint64_t circles = 0;
  bool references = false;
  std::map<std::string, std::uint64_t> copies;  // of each block name the references place
  bool too_many_names = false;
  bool operator==(const Outcome&) const = default;
};

void TakeReferences(const velunor::FlatCircles& flat, Outcome& outcome) {
  outcome.circles = flat.circles;
  outcome.references = flat.findings.references;
  outcome.copies = {flat.references.copies().begin(), flat.references.copies().end()};
  outcome.too_many_names = flat.references.too_many();
}

template <typename Scan>
Outcome Run(int fd, std::size_t buffer, Scan scan) {
  Outcome outcome;
  StringSink sink;
  velunor::DxfTextReader reader(buffer);
  ::lseek(fd, 0, SEEK_SET);
  reader.Open(velunor::UniqueFd(::dup(fd)), "fuzz input");
  try {
    scan(reader, sink, outcome);
  } catch (const std::exception& error) {
    outcome.failure = error.what();
  }
  outcome.csv = std::move(sink.text);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t buffer = 16 + data[0];
  const std::int64_t part = 1 + 16 * std::int64_t{data[1]};
  const unsigned threads = 1 + data[2] % 3;
  const velunor::CircleFormat rounded{
      {velunor::Column::kDiameter, velunor::Column::kX, velunor::Column::kZ}, data[2] % 16};
  const velunor::CircleFormat* format = (data[2] & 0x80) != 0 ? &rounded : nullptr;
  const bool count_references = (data[2] & 0x40) != 0;
  velunor::UniqueFd input = velunor::fuzz::MemoryFile(data + 3, size - 3);
  const velunor::Split split{threads, part, 0};

  const auto flat_one = [&](velunor::DxfTextReader& reader, StringSink& sink, Outcome& outcome) {
    TakeReferences(velunor::WriteCirclesAsCsv(reader, sink, '.', velunor::kCsvHeader, nullptr,
                                              format, count_references),
                   outcome);
  };
  const auto flat_split = [&](velunor::DxfTextReader& reader, StringSink& sink, Outcome& outcome) {
    TakeReferences(velunor::SplitScan::Write(reader, sink, '.', velunor::kCsvHeader, split, format,
                                             count_references),
                   outcome);
  };
  velunor::fuzz::Require(Run(input.get(), buffer, flat_split) ==
                         Run(input.get(), buffer, flat_one));

  const auto world = [&](const velunor::Split& parts) {
    return [parts, format](velunor::DxfTextReader& reader, StringSink& sink, Outcome& outcome) {
      outcome.circles = velunor::WriteWorldCirclesAsCsv(reader, sink, '.', velunor::kCsvHeader,
                                                        100'000, nullptr, parts, format)
                            .circles;
    };
  };
  velunor::fuzz::Require(Run(input.get(), buffer, world(split)) ==
                         Run(input.get(), buffer, world({1, part, 0})));
  return 0;
}
