// The whole conversion, from arbitrary bytes: to a memory sink, where the output must be the
// header and lines of four well-formed numbers, by the flat scan and in world coordinates (which
// may only refuse a drawing that places too much), and through ConvertDxfToCsv, which must never
// throw; and the preview's outline, with its marks of circles in blocks, which must stay within
// its limits and only refuse a text it cannot decode.

#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/convert_dxf_to_csv.h"
#include "csv/csv_writer.h"
#include "drawing/outline.h"
#include "fuzz_input.h"
#include "scan/circle_extraction.h"

namespace {

class StringSink : public velunor::ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

bool IsNumber(std::string_view field) {
  if (field.starts_with('-')) field.remove_prefix(1);
  if (field == "INF") return true;
  const std::size_t mantissa_end = field.find('E');
  std::string_view mantissa = field.substr(0, mantissa_end);
  const std::size_t point = mantissa.find('.');
  const auto all_digits = [](std::string_view run) {
    return !run.empty() && run.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!all_digits(mantissa.substr(0, point))) return false;
  if (point != std::string_view::npos && !all_digits(mantissa.substr(point + 1))) return false;
  if (mantissa_end == std::string_view::npos) return true;
  std::string_view exponent = field.substr(mantissa_end + 1);
  if (exponent.starts_with('-')) exponent.remove_prefix(1);
  return all_digits(exponent);
}

bool IsCsvLine(std::string_view line) {
  int fields = 0;
  for (std::size_t from = 0;; ++fields) {
    const std::size_t comma = line.find(',', from);
    if (!IsNumber(line.substr(from, comma - from))) return false;
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields == 3;
}

void RequireCsv(std::string_view csv) {
  velunor::fuzz::Require(csv.starts_with(velunor::kCsvHeader));
  for (std::size_t at = velunor::kCsvHeader.size(); at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    velunor::fuzz::Require(end != std::string_view::npos && IsCsvLine(csv.substr(at, end - at)));
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velunor::UniqueFd input = velunor::fuzz::MemoryFile(data, size);
  for (const auto scan : {velunor::CircleScan::kFlat, velunor::CircleScan::kWorld}) {
    StringSink sink;
    velunor::DxfTextReader reader(64);
    ::lseek(input.get(), 0, SEEK_SET);
    reader.Open(velunor::UniqueFd(::dup(input.get())), "fuzz input");
    try {
      if (scan == velunor::CircleScan::kWorld) {
        velunor::WriteWorldCirclesAsCsv(reader, sink, '.');
      } else {
        velunor::WriteCirclesAsCsv(reader, sink, '.');
      }
    } catch (const velunor::TooManyPlacements&) {
      continue;
    }
    RequireCsv(sink.text);
  }
  {
    velunor::DxfTextReader reader(64);
    ::lseek(input.get(), 0, SEEK_SET);
    reader.Open(velunor::UniqueFd(::dup(input.get())), "fuzz input");
    velunor::OutlineLimits limits;
    limits.most_segments = 2000;
    limits.most_texts = 50;
    limits.most_circles_in_blocks = 500;
    limits.most_steps = 100'000;
    const velunor::EntityKinds holes{true, true, false};
    try {
      const velunor::Outline outline = velunor::ReadOutline(reader, limits, &holes);
      velunor::fuzz::Require(outline.segments <= limits.most_segments &&
                             outline.texts.size() <= limits.most_texts &&
                             outline.circles_in_blocks.size() <= limits.most_circles_in_blocks);
    } catch (const velunor::MessageError&) {
      // A charset that the C library cannot load, a read error: refused with a message.
    }
  }
  const std::string source = "/proc/self/fd/" + std::to_string(input.get());
  const std::string destination = "/dev/shm/velunor-fuzz-" + std::to_string(::getpid());
  velunor::ConvertDxfToCsv(source, destination);  // declared never to throw; a throw is a finding
  ::unlink((destination + ".csv").c_str());
  return 0;
}
