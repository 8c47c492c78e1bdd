// The group-pair reader, GroupCodeOf and ValueHasKeyword on arbitrary bytes. The first byte picks
// a small buffer, so that every line rule also meets a refill. Reading on to the pairs of code 0
// must find the pairs that reading pair by pair finds, with every kind of vector units.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "reader/dxf_text_reader.h"
#include "reader/group_code.h"
#include "reader/value_keyword.h"

namespace {

bool HoldsLineBreak(std::string_view line) {
  return line.find_first_of("\r\n") != std::string_view::npos;
}

std::string Joined(const velunor::GroupPair& pair) {
  return std::string(pair.code) + '\n' + std::string(pair.value);
}

void RequireSamePairsOfCodeZero(const std::uint8_t* data, std::size_t size, std::size_t buffer_size,
                                const std::vector<std::string>& expected) {
  for (auto units :
       {velunor::VectorUnits::kSse2, velunor::VectorUnits::kAvx2, velunor::VectorUnits::kAvx512}) {
    if (units > velunor::WidestVectorUnits()) continue;
    velunor::DxfTextReader reader(buffer_size, units);
    reader.Open(velunor::fuzz::MemoryFile(data, size), "fuzz input");
    velunor::GroupPair pair;
    std::vector<std::string> found;
    while (reader.ReadPairsUntilCodeZero(pair)) found.push_back(Joined(pair));
    velunor::fuzz::Require(found == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t buffer_size = 1 + data[0] % 64;
  velunor::DxfTextReader reader(buffer_size);
  reader.Open(velunor::fuzz::MemoryFile(data + 1, size - 1), "fuzz input");
  velunor::GroupPair pair;
  std::size_t bytes_seen = 0;
  std::vector<std::string> code_zero;
  while (!reader.AtEnd()) {
    velunor::ReadGroupPair(reader, pair);
    reader.AtEnd();  // the pair stays readable across a refill
    for (std::string_view line : {pair.code, pair.value}) {
      velunor::fuzz::Require(!HoldsLineBreak(line));
      velunor::fuzz::Require(line.find('\x1A') == std::string_view::npos);
      bytes_seen += line.size();
    }
    // A NUL ends a code, and a code that holds one takes the general conversion.
    if (!pair.code.empty()) {
      velunor::fuzz::Require(velunor::GroupCodeOf(pair.code) ==
                             velunor::GroupCodeOf(std::string(pair.code) + '\0'));
    }
    for (const char* keyword : {"ENTITIES", "EOF", "CIRCLE"}) {
      velunor::ValueHasKeyword(pair.value, keyword);
    }
    if (velunor::IsGroupCodeZero(pair.code)) code_zero.push_back(Joined(pair));
  }
  velunor::fuzz::Require(bytes_seen <= size);
  velunor::ReadGroupPair(reader, pair);  // at the end: two empty lines, no error
  velunor::fuzz::Require(pair.code.empty() && pair.value.empty());
  RequireSamePairsOfCodeZero(data + 1, size - 1, buffer_size, code_zero);
  return 0;
}
