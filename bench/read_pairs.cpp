// Reads the group pairs of a DXF file and prints how many there were: the reader alone.
//
//   read_pairs FILE                 every pair, one by one
//   read_pairs FILE sse2|avx2|avx512  only the pairs of code 0, passing the others with the
//                                   vector units named (the processor must have them)

#include <cstdio>
#include <cstring>

#include "reader/dxf_text_reader.h"

namespace {

bool UnitsNamed(const char* name, velunor::VectorUnits& units) {
  const struct {
    const char* name;
    velunor::VectorUnits units;
  } kinds[] = {{"sse2", velunor::VectorUnits::kSse2},
               {"avx2", velunor::VectorUnits::kAvx2},
               {"avx512", velunor::VectorUnits::kAvx512}};
  for (const auto& kind : kinds) {
    if (std::strcmp(name, kind.name) == 0 && kind.units <= velunor::WidestVectorUnits()) {
      units = kind.units;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  velunor::VectorUnits units = velunor::WidestVectorUnits();
  const bool code_zero_only = argc == 3;
  if ((argc != 2 && argc != 3) || (code_zero_only && !UnitsNamed(argv[2], units))) {
    std::fprintf(stderr, "usage: read_pairs FILE [sse2|avx2|avx512]\n");
    return 2;
  }
  velunor::DxfTextReader reader(velunor::DxfTextReader::kDefaultBufferSize, units);
  reader.Open(argv[1]);
  velunor::GroupPair pair;
  unsigned long long pairs = 0, bytes = 0;
  const auto count = [&] {
    bytes += pair.code.size() + pair.value.size();
    ++pairs;
  };
  if (code_zero_only) {
    while (reader.ReadPairsUntilCodeZero(pair)) count();
  } else {
    while (!reader.AtEnd()) {
      velunor::ReadGroupPair(reader, pair);
      count();
    }
  }
  std::printf("%llu pairs, %llu bytes of text\n", pairs, bytes);
  return 0;
}
