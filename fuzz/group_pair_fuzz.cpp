// The group-pair reader, GroupCodeOf and ValueHasKeyword on arbitrary bytes. The first byte picks
// a small buffer, so that every line rule also meets a refill.

#include <cstdint>
#include <string_view>

#include "conversion/dxf_text_reader.h"
#include "conversion/group_code.h"
#include "conversion/value_keyword.h"
#include "fuzz_input.h"

namespace {

bool HoldsLineBreak(std::string_view line) { return line.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t buffer_size = 1 + data[0] % 64;
  velunor::DxfTextReader reader(buffer_size);
  reader.Open(velunor::fuzz::MemoryFile(data + 1, size - 1), "fuzz input");
  velunor::GroupPair pair;
  std::size_t bytes_seen = 0;
  while (!reader.AtEnd()) {
    velunor::ReadGroupPair(reader, pair);
    reader.AtEnd();  // the pair stays readable across a refill
    for (std::string_view line : {pair.code, pair.value}) {
      velunor::fuzz::Require(!HoldsLineBreak(line));
      velunor::fuzz::Require(line.find('\x1A') == std::string_view::npos);
      bytes_seen += line.size();
    }
    velunor::fuzz::Require(velunor::GroupCodeOf(pair.code) == velunor::group_code_internal::LenientGroupCodeOf(pair.code));
    for (const char* keyword : {"ENTITIES", "EOF", "CIRCLE"}) velunor::ValueHasKeyword(pair.value, keyword);
  }
  velunor::fuzz::Require(bytes_seen <= size);
  velunor::fuzz::Require(reader.ReadLine().empty());
  return 0;
}
