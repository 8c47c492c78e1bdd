// The CSV lines: the header in Shift-JIS, four numbers per line ended by CR LF, and numbers that
// hold a "," separator in double quotes.

#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace velunor {
namespace {

using testing::StringSink;

TEST(CsvWriter, WritesTheHeaderAndOneLinePerCircle) {
  const struct {
    char separator;
    PlacedCircle row;
    const char* line;
  } cases[] = {
      {'.', {1.5, -2, 0, 3}, "1.5,-2,0,3\r\n"},
      {'.', {-0.0, 1e300, 1.2345678901234567e-5, 2.5}, "0,1E300,1.23456789012346E-5,2.5\r\n"},
      {',', {1.5, -2, 0.25, 3}, "\"1,5\",-2,\"0,25\",3\r\n"},
      {';', {1.5, -2, 0.25, 3}, "1;5,-2,0;25,3\r\n"},
      {',', {-1.25e-100, 1, 1e20, 0.5}, "\"-1,25E-100\",1,1E20,\"0,5\"\r\n"},
  };
  for (const auto& c : cases) {
    StringSink sink;
    CsvWriter csv(sink, c.separator);
    csv.WriteHeader();
    csv.WriteCircle(c.row);
    EXPECT_EQ(sink.text, "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n" + std::string(c.line))
        << c.line;
  }
}

}  // namespace
}  // namespace velunor
