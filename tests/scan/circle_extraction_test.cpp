/*
 * Builds small drawings out of code and value pairs, scans them for circles and compares the
 * resulting CSV byte for byte. The tests of content, quoting and counting go from file to file
 * through ConvertDxfFile. The buffer-size and full-disk tests open a DxfTextReader themselves and
 * pass it to WriteCirclesAsCsv with their own sink, because they need to choose the buffer size or
 * the output that fails. A reader has to be opened on its file before the scan starts.
 */
#include "scan/circle_extraction.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfenv>
#include <string>

#include "conversion/convert_dxf_to_csv.h"
#include "dxf_builder.h"
#include "platform/file_sink.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Circle;
using testing::Dxf;
using testing::TempDir;
using testing::WriteFile;

// Expected at the top of every converted file, even for an empty drawing, whose output is this
// line alone.
const std::string kHeader = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";
const std::string kEntities = Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
const std::string kEnd = Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}});
const std::string kBlockWithCircle =
    Dxf({{"  0", "SECTION"}, {"  2", "BLOCKS"}, {"  0", "BLOCK"}, {"  2", "HOLE"}}) +
    Circle("7", "7", "0", "1") + Dxf({{"  0", "ENDBLK"}, {"  0", "ENDSEC"}});

struct DrawingCase {
  const char* name;
  std::string dxf;
  std::string csv_lines;  // after the header
};

// A circle yields a line only if its radius is not 0 by the time it ends, and groups that are
// absent count as 0. A value beyond the double range ends the circle at once, so the order of
// groups matters: with 40 = 4, 10 = 1, 20 = 1e999 the radius is already known and 1,0,0,4 is
// written, while 1e400 as the first group leaves the radius at 0 and writes nothing.
const DrawingCase kDrawingCases[] = {
    {"one circle", kEntities + Circle("1.5", "-2", "0.25", "3") + kEnd, "1.5,-2,0.25,3\r\n"},
    {"two circles one right after the other",
     kEntities + Circle("1", "2", "3", "4") + Circle("5", "6", "7", "8") + kEnd,
     "1,2,3,4\r\n5,6,7,8\r\n"},
    {"no 40 group", kEntities + Dxf({{"  0", "CIRCLE"}, {" 10", "1"}, {" 20", "2"}}) + kEnd, ""},
    {"empty 40 value", kEntities + Circle("1", "2", "3", "") + kEnd, ""},
    {"40 value that does not convert", kEntities + Circle("1", "2", "3", "4 ") + kEnd, ""},
    {"radius 0", kEntities + Circle("1", "2", "3", "0") + kEnd, ""},
    {"radius -0.0", kEntities + Circle("1", "2", "3", "-0.0") + kEnd, ""},
    {"negative radius written unchanged", kEntities + Circle("1", "2", "3", "-1.25") + kEnd,
     "1,2,3,-1.25\r\n"},
    {"no 30 group: Z is 0",
     kEntities + Dxf({{"  0", "CIRCLE"}, {" 10", "1"}, {" 20", "2"}, {" 40", "3"}}) + kEnd,
     "1,2,0,3\r\n"},
    {"10 twice: the second counts",
     kEntities + Dxf({{"  0", "CIRCLE"}, {" 10", "1"}, {" 10", "9"}, {" 20", "2"}, {" 40", "3"}}) +
         kEnd,
     "9,2,0,3\r\n"},
    {"malformed X gives 0", kEntities + Circle("1,5", "2", "3", "4") + kEnd, "0,2,3,4\r\n"},
    {"circles in blocks only", kBlockWithCircle + kEntities + kEnd, ""},
    {"no ENTITIES section", kBlockWithCircle + Dxf({{"  0", "EOF"}}), ""},
    {"circle after ENDSEC before EOF",
     kEntities + Dxf({{"  0", "ENDSEC"}}) + Circle("1", "1", "1", "1") + Dxf({{"  0", "EOF"}}),
     "1,1,1,1\r\n"},
    {"a layer named with ENTITIES ends the search early",
     Dxf({{"  0", "LAYER"}, {"  2", "MY_ENTITIES"}}) + kBlockWithCircle + kEntities +
         Circle("1", "2", "3", "4") + kEnd,
     "7,7,0,1\r\n1,2,3,4\r\n"},
    {"entity name that contains CIRCLE",
     kEntities + Dxf({{"  0", "XCIRCLE2"}, {" 40", "2"}}) + kEnd, "0,0,0,2\r\n"},
    {"lower-case circle", kEntities + Dxf({{"  0", "circle"}, {" 40", "2"}}) + kEnd, "0,0,0,2\r\n"},
    {"file ends right after the circle", kEntities + Circle("1", "2", "3", "4"), "1,2,3,4\r\n"},
    // 2^32 + 0, + 2 and + 10: codes beyond 32 bits are none of the codes the scan reacts to.
    {"codes beyond 32 bits are no codes",
     Dxf({{"4294967298", "ENTITIES"}}) + kBlockWithCircle + kEntities +
         Dxf({{"  0", "CIRCLE"},
              {" 10", "5"},
              {"4294967306", "99"},
              {"4294967296", "EOF"},
              {" 40", "1"}}) +
         kEnd,
     "5,0,0,1\r\n"},
    {"nothing after EOF is read", kEntities + Dxf({{"  0", "EOF"}}) + Circle("1", "2", "3", "4"),
     ""},
    {"LF line ends",
     Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}, {"  0", "CIRCLE"}, {" 40", "2"}, {"  0", "EOF"}},
         "\n"),
     "0,0,0,2\r\n"},
    {"value beyond the double range ends the circle",
     kEntities + Circle("1e400", "2", "3", "4") + Circle("1", "2", "3", "4") + kEnd, "1,2,3,4\r\n"},
    {"radius read before the value beyond the range",
     kEntities +
         Dxf({{"  0", "CIRCLE"}, {" 40", "4"}, {" 10", "1"}, {" 20", "1e999"}, {" 30", "5"}}) +
         kEnd,
     "1,0,0,4\r\n"},
    {"infinite values", kEntities + Circle("1e5120", "-1e9999", "0", "1") + kEnd,
     "INF,INF,0,1\r\n"},
    {"not a DXF file", "just some text\nwith lines\n", ""},
    {"empty file", "", ""},
    {"Ctrl-Z ends the text",
     kEntities + Circle("1", "2", "3", "4") + "\x1A" + Circle("5", "6", "7", "8"), "1,2,3,4\r\n"},
};

TEST(WriteCirclesAsCsv, WritesTheCirclesOfTheDrawing) {
  TempDir dir;
  for (const auto& c : kDrawingCases) {
    WriteFile(dir.File("drawing.dxf"), c.dxf);
    // The floating-point flags are sticky, so an overflow raised earlier would still show below.
    // Clearing them first ties the FE_OVERFLOW check to this one conversion.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Every case reuses the same two file names. The ASSERT leaves the test on an exception, so
    // the output of the previous case is not compared with this one.
    ASSERT_NO_THROW(ConvertDxfFile(dir.File("drawing.dxf"), dir.File("out.csv"), '.')) << c.name;
    EXPECT_EQ(testing::ReadFile(dir.File("out.csv")), kHeader + c.csv_lines) << c.name;
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW))
        << c.name << ": nothing carries over to the next value";
  }
}

// Fields are separated by commas whatever the decimal separator is, so a number needs quotes just
// when it contains a comma itself.
TEST(WriteCirclesAsCsv, QuotesNumbersThatHoldACommaSeparator) {
  TempDir dir;
  WriteFile(dir.File("d.dxf"), kEntities + Circle("2.5", "-1.25", "0", "3.5") +
                                   Circle("1e20", "1.5e-7", "7", "1") + kEnd);
  EXPECT_EQ(ConvertDxfFile(dir.File("d.dxf"), dir.File("c.csv"), ',').circles, 2u);
  // 0, 7 and 1E20 have no decimal separator and stay unquoted even in comma mode.
  EXPECT_EQ(testing::ReadFile(dir.File("c.csv")),
            kHeader + "\"2,5\",\"-1,25\",0,\"3,5\"\r\n1E20,\"1,5E-7\",7,1\r\n");
  // With ';' as the decimal separator no number can be mistaken for two fields, so the same values
  // come out without quotes.
  ASSERT_NO_THROW(ConvertDxfFile(dir.File("d.dxf"), dir.File("s.csv"), ';'));
  EXPECT_EQ(testing::ReadFile(dir.File("s.csv")),
            kHeader + "2;5,-1;25,0,3;5\r\n1E20,1;5E-7,7,1\r\n");
}

using testing::StringSink;

// The scan passes over most pairs in a loop of its own; at every buffer size, so that each pair,
// line end and Ctrl-Z also falls across the end of the bytes read, it finds what a pair-by-pair
// reading finds, for every kind of line end.
TEST(WriteCirclesAsCsv, GivesTheSameCsvAtEveryBufferSize) {
  std::string drawing;
  for (const char* line_end : {"\r\n", "\n", "\r", "\r\r\n"}) {
    std::string part = Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}, line_end);
    // The X value i tells the rounds apart; the last one, 11, is looked for below to show that the
    // scan got through a whole part.
    for (int i = 0; i < 12; ++i) {
      // The LINE has a group 10 too, which must not end up in a circle.
      part += Dxf({{"  0", "LINE"}, {" 10", std::to_string(i)}, {"100", "AcDbLine"}, {"  8", "x"}},
                  line_end);
      part += Dxf({{"  0", "CIRCLE"}, {" 10", std::to_string(i)}, {" 20", "0.5"}, {" 40", "2"}},
                  line_end);
      // Codes without padding, with a trailing blank and all blank: "  0 " and "   " both convert
      // to 0, so a shortcut that knows only "  0" would miss the end of a circle here.
      part += Dxf({{"0", "circle"},
                   {"40", "3"},
                   {"  0 ", "ARC"},
                   {"   ", ""},
                   {"  0", "CIRCLE"},
                   {" 40", "4"}},
                  line_end);
    }
    drawing += part;
  }
  TempDir dir;
  // Three ways for the text to end: with the file, at a Ctrl-Z and at the EOF pair. The circles
  // put behind the last two have a radius of 9 or 8, which no circle of the loop has.
  for (const std::string& text : {drawing, drawing + "\x1A" + Circle("9", "9", "9", "9"),
                                  drawing + Dxf({{"  0", "EOF"}}) + Circle("8", "8", "8", "8")}) {
    WriteFile(dir.File("d.dxf"), text);
    std::string expected;
    // Size 1 comes first and puts a refill between any two bytes; 63, 64 and 65 shift the boundary
    // by a single byte around a power of two.
    for (std::size_t size :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{7},
          std::size_t{16}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{100},
          DxfTextReader::kDefaultBufferSize}) {
      DxfTextReader reader(size);
      reader.Open(dir.File("d.dxf"));
      StringSink sink;
      WriteCirclesAsCsv(reader, sink, '.');
      // The result of the first size becomes the reference for the larger ones.
      if (expected.empty()) expected = sink.text;
      EXPECT_EQ(sink.text, expected) << "buffer " << size;
    }
    // Comparing the sizes with each other would not notice an error they all share, so these
    // checks look at the content itself.
    EXPECT_NE(expected.find("11,0.5,0,2\r\n"), std::string::npos);
    EXPECT_EQ(expected.find("9,9,9,9"), std::string::npos) << "nothing behind Ctrl-Z";
    EXPECT_EQ(expected.find("8,8,8,8"), std::string::npos) << "nothing behind EOF";
  }
}

// The count covers lines written, not circles met: of the two here, the one with radius 0 is left
// out.
TEST(WriteCirclesAsCsv, CountsTheLinesWritten) {
  TempDir dir;
  WriteFile(dir.File("d.dxf"),
            kEntities + Circle("1", "2", "3", "0") + Circle("1", "2", "3", "4") + kEnd);
  EXPECT_EQ(ConvertDxfFile(dir.File("d.dxf"), dir.File("c.csv"), '.').circles, 1u);
}

TEST(WriteCirclesAsCsv, ReportsAFullDisk) {
  TempDir dir;
  WriteFile(dir.File("d.dxf"), kEntities + Circle("1", "2", "3", "4") + kEnd);
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  // /dev/full opens normally but fails each write with ENOSPC, which stands in for a full disk
  // without filling one.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  FileSink sink(full, "/dev/full");
  // Stays outside the try block: this short output is expected to wait in the sink, so the error
  // has to surface in Flush.
  WriteCirclesAsCsv(reader, sink, '.');
  try {
    sink.Flush();
    ADD_FAILURE() << "a write to /dev/full succeeded";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOSPC);
  }
  ::close(full);
}

}  // namespace
}  // namespace velunor
