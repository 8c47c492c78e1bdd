#ifndef VELUNOR_TESTS_HOLES_LISTED_HOLES_H_
#define VELUNOR_TESTS_HOLES_LISTED_HOLES_H_

#include <string>
#include <utility>
#include <vector>

#include "drawing/world_circles.h"
#include "dxf_builder.h"
#include "holes/hole_list.h"
#include "test_support.h"

namespace velunor::testing {

// A CIRCLE of radius r at (x, 0, 0), and an INSERT of a block at (x, 0, 0), on a layer, with a
// handle.
inline std::string CircleOn(const char* layer, const char* handle, const char* x, const char* r) {
  return Dxf({{"  0", "CIRCLE"},
              {"  5", handle},
              {"  8", layer},
              {" 10", x},
              {" 20", "0"},
              {" 30", "0"},
              {" 40", r}});
}
inline std::string InsertOn(const char* block, const char* layer, const char* handle,
                            const char* x = "0") {
  return Dxf({{"  0", "INSERT"},
              {"  5", handle},
              {"  8", layer},
              {"  2", block},
              {" 10", x},
              {" 20", "0"},
              {" 30", "0"}});
}

// A hole list of these columns, its text in UTF-8.
inline HoleListOptions Options(std::vector<Column> columns) {
  HoleListOptions holes;
  holes.columns = std::move(columns);
  holes.encoding = CsvEncoding::kUtf8;
  return holes;
}

struct Listed {
  std::string csv;  // after the header line
  WorldConversion result;
  DrillJobReport report;
};

// The hole list of a drawing, placed through its blocks with `world`, written with `threads`.
inline Listed ListHoles(const std::string& dxf, const HoleListOptions& holes, bool world = true,
                        unsigned threads = 1) {
  TempDir dir;
  WriteFile(dir.File("d.dxf"), dxf);
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  StringSink sink;
  HoleListJob list(sink, '.', holes, threads);
  const WorldConversion result = WriteHoleListAsCsv(reader, list, world);
  return {sink.text.substr(sink.text.find("\r\n") + 2), result, list.report()};
}

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_HOLES_LISTED_HOLES_H_
