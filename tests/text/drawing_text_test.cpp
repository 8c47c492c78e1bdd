// Text of a drawing: its charset from the HEADER, and its text decoded into UTF-8.

#include "text/drawing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velunor {
namespace {

TEST(DrawingCharset, FromVersionAndCodePage) {
  const struct {
    const char* acadver;
    const char* dwgcodepage;
    const char* charset;
  } cases[] = {
      {"AC1021", "", "UTF-8"},
      {"AC1032", "ANSI_1252", "UTF-8"},
      {" AC1027 ", "ANSI_932", "UTF-8"},
      {"AC1018", "ANSI_1252", "CP1252"},
      {"AC1015", "ansi_936", "CP936"},
      {"AC1009", "DOS932", "CP932"},
      {"AC1015", "ISO8859-1", "ISO-8859-1"},
      {"AC1009", "", "CP932"},
      {"", "", "CP932"},
      {"AC2.10", "", "CP932"},
      {"AC1015", "BIG5", "BIG5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawingCharset(c.acadver, c.dwgcodepage), c.charset)
        << c.acadver << " " << c.dwgcodepage;
  }
}

TEST(DrawingTextDecoder, DecodesIntoUtf8) {
  const struct {
    const char* charset;
    std::string text;
    std::string utf8;
  } cases[] = {
      {"CP932", "Plate-1", "Plate-1"},
      {"CP932", "\x83\x7B\x83\x8B\x83\x67", "\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88"},  // ボルト
      {"CP932", "\x83\x41", "\xE3\x82\xA2"},  // ア: its second byte is "A", no letter
      {"CP1252", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"UTF-8", "\xE3\x83\x9C", "\xE3\x83\x9C"},
      {"UTF-8", "\\U+30DC\\U+30EBm8", "\xE3\x83\x9C\xE3\x83\xABm8"},
      {"CP932", "\\U+00E9", "\xC3\xA9"},
      {"CP932", "\\U+D800 \\U+12 \\U+0000", "\\U+D800 \\U+12 \\U+0000"},  // no character: kept
      {"CP932", "A\x82", "A\x82"},                      // a lead byte at the end: kept as it is
      {"no such charset", "\x83\x41", "\xE3\x82\xA2"},  // read as CP932
  };
  for (const auto& c : cases) {
    DrawingTextDecoder decoder(c.charset);
    EXPECT_EQ(decoder.Decode(c.text), c.utf8) << c.charset << " " << c.text;
  }
}

}  // namespace
}  // namespace velunor
