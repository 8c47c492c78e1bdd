// Reads every group pair of a DXF file and prints how many there were: the reader alone.
//
//   read_pairs FILE

#include <cstdio>

#include "conversion/dxf_text_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_pairs FILE\n");
    return 2;
  }
  velunor::DxfTextReader reader;
  reader.Open(argv[1]);
  velunor::GroupPair pair;
  unsigned long long pairs = 0, bytes = 0;
  while (!reader.AtEnd()) {
    velunor::ReadGroupPair(reader, pair);
    bytes += pair.code.size() + pair.value.size();
    ++pairs;
  }
  std::printf("%llu pairs, %llu bytes of text\n", pairs, bytes);
  return 0;
}
