/*
 * Turns text into well-formed XML in one pass from the front: CharacterLength measures the next
 * character, and XmlText copies it, escapes it or puts a replacement in its place.
 */
#include "preview/xml_text.h"

#include <cstdint>

namespace velunor {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 character that starts `text`, 0 where none does: no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t CharacterLength(std::string_view text) {
  // Unsigned, because a plain char may be negative from 0x80 up and would pass the ASCII test
  // below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
  // The size is checked before the loop reads any following byte.
  if (length == 0 || first > 0xF4 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // E0 80 AF, for one, would be an overlong "/".
  if (first == 0xE0 && byte(1) < 0xA0) return 0;
  if (first == 0xED && byte(1) >= 0xA0) return 0;
  if (first == 0xF0 && byte(1) < 0x90) return 0;
  if (first == 0xF4 && byte(1) >= 0x90) return 0;
  // U+FFFE and U+FFFF are no XML characters either.
  if (first == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE) return 0;
  return length;
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string xml;
  while (!text.empty()) {
    const std::size_t length = CharacterLength(text);
    const char c = text.front();
    if (length == 0 ||
        (length == 1 && static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' &&
         c != '\r') ||
        c == 0x7F) {
      xml += kReplacement;
      // A bad byte is dropped alone, so E2 41 42 gives U+FFFD and then "AB".
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    // The lead byte of a longer character is at least 0xC2, so it matches no case and is copied
    // whole.
    switch (c) {
      case '&': xml += "&amp;"; break;
      case '<': xml += "&lt;"; break;
      case '>': xml += "&gt;"; break;
      case '"': xml += "&quot;"; break;
      case '\'': xml += "&apos;"; break;
      default: xml.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return xml;
}

}  // namespace velunor
