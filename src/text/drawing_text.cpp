#include "text/drawing_text.h"

#include <cerrno>
#include <charconv>
#include <cstdint>

#include "text/ascii_case.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The number after "AC" in a version such as "AC1021"; 0 for anything else.
int VersionNumber(std::string_view acadver) {
  int number = 0;
  if (acadver.size() > 2 && UpperAscii(acadver[0]) == 'A' && UpperAscii(acadver[1]) == 'C') {
    std::from_chars(acadver.data() + 2, acadver.data() + acadver.size(), number);
  }
  return number;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Replaces each "\U+XXXX" (four hexadecimal digits, not a surrogate) by its character.
std::string WithEscapesDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code_point = 0;
    const bool escape = text.substr(i, 3) == "\\U+" || text.substr(i, 3) == "\\u+";
    if (escape && i + 7 <= text.size()) {
      const char* digits = text.data() + i + 3;
      const auto [end, error] = std::from_chars(digits, digits + 4, code_point, 16);
      if (error == std::errc() && end == digits + 4 && code_point != 0 &&
          (code_point < 0xD800 || code_point > 0xDFFF)) {
        AppendUtf8(out, code_point);
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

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
    if (StartsWithIgnoringCase(page, prefix) && page.size() > prefix.size()) {
      return "CP" + std::string(page.substr(prefix.size()));
    }
  }
  if (StartsWithIgnoringCase(page, "ISO8859-")) return "ISO-8859-" + std::string(page.substr(8));
  return page.empty() ? "CP932" : std::string(page);
}

DrawingTextDecoder::DrawingTextDecoder(const std::string& charset)
    : converter_(iconv_open("UTF-8", charset.c_str())), utf8_(charset == "UTF-8") {
  if (converter_ == kNoConverter) converter_ = iconv_open("UTF-8", "CP932");
}

DrawingTextDecoder::~DrawingTextDecoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

std::string DrawingTextDecoder::Decode(std::string_view text) {
  if (IsPlainAscii(text)) return std::string(text);
  return WithEscapesDecoded(utf8_ ? std::string(text) : FromCharset(text));
}

std::string DrawingTextDecoder::FromCharset(std::string_view text) {
  if (converter_ == kNoConverter) return std::string(text);
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char* put = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = iconv(converter_, &in, &in_left, &put, &room);
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out += *in++;  // EILSEQ or EINVAL: no character of the charset; kept as it is
    --in_left;
  }
  return out;
}

}  // namespace velunor
