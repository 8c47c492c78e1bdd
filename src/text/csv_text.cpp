#include "text/csv_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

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

// The character at `at` if it is whole UTF-8, else empty.
std::string_view CharacterAt(std::string_view text, std::size_t at) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(text[at]));
  if (length == 0 || at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[at + i])) return {};
  }
  return text.substr(at, length);
}

}  // namespace

CsvTextEncoder::CsvTextEncoder(CsvEncoding encoding)
    : converter_(encoding == CsvEncoding::kShiftJis ? iconv_open("CP932", "UTF-8") : kNoConverter) {
}

CsvTextEncoder::~CsvTextEncoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

std::string CsvTextEncoder::Encode(std::string_view utf8) {
  const auto is_ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (converter_ == kNoConverter || std::all_of(utf8.begin(), utf8.end(), is_ascii)) {
    return std::string(utf8);
  }
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::string_view character = CharacterAt(utf8, at);
    if (character.empty()) {  // no UTF-8: the byte as it is
      out += utf8[at++];
      continue;
    }
    at += character.size();
    if (character.size() == 1) {
      out += character[0];
      continue;
    }
    char encoded[8];
    char* in = const_cast<char*>(character.data());
    std::size_t in_left = character.size();
    char* put = encoded;
    std::size_t room = sizeof encoded;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter_, &in, &in_left, &put, &room) != static_cast<std::size_t>(-1)) {
      out.append(encoded, static_cast<std::size_t>(put - encoded));
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(CodePoint(character)));
      out += escape;
    }
  }
  return out;
}

}  // namespace velunor
