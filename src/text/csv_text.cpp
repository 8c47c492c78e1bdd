#include "text/csv_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "text/message.h"

namespace velunor {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The length of the UTF-8 character that starts with `lead`, 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::uint32_t CodePoint(std::string_view character) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t code_point = static_cast<unsigned char>(character[0]) & kLeadBits[character.size()];
  for (std::size_t i = 1; i < character.size(); ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
  }
  return code_point;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether `code_point`, written in `length` bytes, is a character: in its shortest form, not a
// surrogate, not beyond U+10FFFF.
bool IsCharacter(std::uint32_t code_point, std::size_t length) {
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return code_point >= kSmallest[length] && code_point <= 0x10FFFF &&
         (code_point < 0xD800 || code_point > 0xDFFF);
}

// The character at `at` if it is whole UTF-8, else empty.
std::string_view CharacterAt(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(text[at]));
  if (length == 0 || at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[at + i])) return {};
  }
  const std::string_view character = text.substr(at, length);
  return IsCharacter(CodePoint(character), length) ? character : std::string_view();
}

// Control characters of ASCII and of Latin-1's upper half: a CSV cell shows none of them.
bool IsControl(std::uint32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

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
    : converter_(encoding == CsvEncoding::kShiftJis ? iconv_open("CP932", "UTF-8") : kNoConverter) {
  if (encoding == CsvEncoding::kShiftJis && converter_ == kNoConverter) throw ShiftJisMissing();
}

CsvTextEncoder::~CsvTextEncoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

std::string CsvTextEncoder::Encode(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), IsPrintableAscii)) return std::string(utf8);
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::string_view character = CharacterAt(utf8, at);
    if (character.empty()) {
      AppendEscape(out, "\\x%02X", static_cast<unsigned char>(utf8[at++]));
      continue;
    }
    at += character.size();
    const std::uint32_t code_point = CodePoint(character);
    if (IsControl(code_point)) {
      AppendEscape(out, "\\U+%04X", code_point);
    } else if (character.size() == 1 || converter_ == kNoConverter) {
      out += character;
    } else if (!AppendConverted(character, out)) {
      AppendEscape(out, "\\U+%04X", code_point);
    }
  }
  return out;
}

bool CsvTextEncoder::AppendConverted(std::string_view character, std::string& out) {
  char encoded[8];
  char* in = const_cast<char*>(character.data());
  std::size_t in_left = character.size();
  char* put = encoded;
  std::size_t room = sizeof encoded;
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter_, &in, &in_left, &put, &room) == static_cast<std::size_t>(-1)) return false;
  out.append(encoded, static_cast<std::size_t>(put - encoded));
  return true;
}

}  // namespace velunor
