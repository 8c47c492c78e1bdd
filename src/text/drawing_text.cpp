#include "text/drawing_text.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "text/ascii_case.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// The number after "AC" in a version such as "AC1021"; 0 for anything else.
int VersionNumber(std::string_view acadver) {
  int number = 0;
  if (acadver.size() > 2 && UpperAscii(acadver[0]) == 'A' && UpperAscii(acadver[1]) == 'C') {
    std::from_chars(acadver.data() + 2, acadver.data() + acadver.size(), number);
  }
  return number;
}

// `prefix` must be given in upper case, since only `text` is upper-cased here.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Replaces each "\U+XXXX" (four hexadecimal digits, not a surrogate) by its character, written in
// UTF-8 by `to_utf8`.
std::string WithEscapesDecoded(std::string_view text, IconvConverter& to_utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code_point = 0;
    const bool escape = text.substr(i, 3) == "\\U+" || text.substr(i, 3) == "\\u+";
    if (escape && i + 7 <= text.size()) {
      const char* digits = text.data() + i + 3;
      const auto [end, error] = std::from_chars(digits, digits + 4, code_point, 16);
      // In "\U+30G2" the parse stops after two digits, so `end` falls short and the backslash is
      // copied as ordinary text, as it is for zero and surrogates.
      if (error == std::errc() && end == digits + 4 && code_point != 0 &&
          (code_point < 0xD800 || code_point > 0xDFFF)) {
        char bytes[4];
        std::string_view character = Utf32Of(code_point, bytes);
        to_utf8.Reset();
        to_utf8.Convert(character, out);
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// A backslash disqualifies the text because it may start an escape.
bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
  }
  return true;
}

}  // namespace

std::string DrawingCharset(std::string_view acadver, std::string_view dwgcodepage) {
  if (VersionNumber(WithoutBlanks(acadver)) >= 1021) return "UTF-8";
  const std::string_view page = WithoutBlanks(dwgcodepage);
  for (const std::string_view prefix : {"ANSI_", "DOS"}) {
    // A bare "DOS" or "ANSI_" has no number to put after "CP", so it falls through and is returned
    // as it stands.
    if (StartsWithIgnoringCase(page, prefix) && page.size() > prefix.size()) {
      return "CP" + std::string(page.substr(prefix.size()));
    }
  }
  if (StartsWithIgnoringCase(page, "ISO8859-")) return "ISO-8859-" + std::string(page.substr(8));
  return page.empty() ? "CP932" : std::string(page);
}

DrawingTextDecoder::DrawingTextDecoder(const std::string& charset)
    : from_charset_(std::make_unique<IconvConverter>("UTF-8", charset.c_str())),
      from_code_points_("UTF-8", "UTF-32LE"),
      charset_(charset),
      utf8_(charset == "UTF-8") {
  if (!from_charset_->valid() && from_charset_->open_error() == EINVAL) {
    charset_ = "CP932";
    from_charset_ = std::make_unique<IconvConverter>("UTF-8", "CP932");
  }
}

DrawingTextDecoder::~DrawingTextDecoder() = default;

std::string DrawingTextDecoder::Decode(std::string_view text) {
  if (IsPlainAscii(text)) return std::string(text);
  // Text that cannot be read is never passed on as bytes: it would reach the CSV escaped.
  if (!utf8_ && !from_charset_->valid()) {
    throw TextConversionMissing("UTF-8", charset_.c_str(), from_charset_->open_error());
  }
  if (!from_code_points_.valid()) {
    throw TextConversionMissing("UTF-8", "UTF-32LE", from_code_points_.open_error());
  }
  return WithEscapesDecoded(utf8_ ? std::string(text) : FromCharset(text), from_code_points_);
}

std::string DrawingTextDecoder::FromCharset(std::string_view text) {
  from_charset_->Reset();
  std::string out;
  // A byte that is no character of the charset is kept as it is, and the rest read on.
  while (!from_charset_->Convert(text, out)) {
    // Convert has moved `text` up to the byte that stopped it, so dropping that one byte always
    // makes progress. Without a valid converter every byte takes this way.
    out += text.front();
    text.remove_prefix(1);
  }
  return out;
}

}  // namespace velunor
