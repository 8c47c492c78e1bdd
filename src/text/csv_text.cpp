/*
 * Encodes UTF-8 text for a CSV in two steps, by way of code points. Encode turns each readable
 * stretch into UTF-32LE, and AppendCharacter takes its characters one at a time, so that a control
 * character or one the target charset lacks can be escaped alone. Both converters are kept between
 * calls and are reset before each conversion.
 */
#include "text/csv_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace velunor {
namespace {

// Control characters of ASCII and of Latin-1's upper half: a CSV cell shows none of them.
bool IsControl(std::uint32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

// A byte of 0x80 or above fails here whether char is signed (negative) or unsigned (above 0x7F).
bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

ShiftJisMissing::ShiftJisMissing()
    : MessageError(Message(Translatable(
          "the C library cannot write Shift-JIS (iconv has no CP932): give --encoding=utf-8"))) {}

CsvTextEncoder::CsvTextEncoder(CsvEncoding encoding)
    : encoding_(encoding),
      to_code_points_("UTF-32LE", "UTF-8"),
      to_csv_(encoding == CsvEncoding::kShiftJis ? "CP932" : "UTF-8", "UTF-32LE") {
  // Tested first, since the general error below would name UTF-8 as the target.
  if (!to_csv_.valid() && encoding == CsvEncoding::kShiftJis) throw ShiftJisMissing();
  if (!to_csv_.valid()) throw TextConversionMissing("UTF-8", "UTF-32LE", to_csv_.open_error());
  if (!to_code_points_.valid()) {
    throw TextConversionMissing("UTF-32LE", "UTF-8", to_code_points_.open_error());
  }
}

std::string CsvTextEncoder::Encode(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), IsPrintableAscii)) return std::string(utf8);
  std::string out;
  std::string code_points;
  for (std::string_view rest = utf8; !rest.empty();) {
    code_points.clear();
    to_code_points_.Reset();
    const bool whole = to_code_points_.Convert(rest, code_points);
    for (std::size_t at = 0; at + 4 <= code_points.size(); at += 4) {
      AppendCharacter(CodePointOf(code_points.data() + at), out);
    }
    // For the bytes 41 FF 42, the first pass yields A and stops at FF, which is written as \xFF;
    // the next pass yields B. Dropping one byte each time lets the loop end.
    if (!whole) {  // a byte that starts no UTF-8 character
      AppendEscape(out, "\\x%02X", static_cast<unsigned char>(rest.front()));
      rest.remove_prefix(1);
    }
  }
  return out;
}

void CsvTextEncoder::AppendCharacter(std::uint32_t code_point, std::string& out) {
  if (IsControl(code_point)) return AppendEscape(out, "\\U+%04X", code_point);
  if (code_point < 0x80) return void(out += static_cast<char>(code_point));
  char bytes[4];
  std::string_view character = Utf32Of(code_point, bytes);
  to_csv_.Reset();
  if (!to_csv_.Convert(character, out)) AppendEscape(out, "\\U+%04X", code_point);
}

}  // namespace velunor
