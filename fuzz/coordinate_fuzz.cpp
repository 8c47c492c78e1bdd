// CoordinateOf, then FormatCoordinate, on arbitrary bytes. When a well-formed text of at most 15
// significant digits gives a normal double, the text written is the shortest form of the text
// read, and reading it back writes it again; x and -x always give the same digits.
//
// Reading the text written back need not give the very same double: digit strings longer than
// a 64-bit integer are summed digit by digit in the working format, so a text such as 5
// followed by 209 zeros becomes the double one unit above the nearest one, while "5E209" reads
// as the nearest. Both are written "5E209".

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "numbers/coordinate.h"

namespace {

struct Decimal {
  std::string digits;  // significant digits, without leading or trailing zeros
  long long exponent;  // the value is 0.digits * 10^exponent
};

// The significant digits of a well-formed value text, or nothing when it is malformed.
std::optional<Decimal> ParseDecimal(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  if (text[at] == '+' || text[at] == '-') ++at;
  if (at == text.size()) return std::nullopt;
  std::string all;
  long long fraction_digits = 0;
  for (bool point = false; at < text.size(); ++at) {
    if (text[at] == '.' && !point) {
      point = true;
    } else if (text[at] >= '0' && text[at] <= '9') {
      all += text[at];
      fraction_digits += point ? 1 : 0;
    } else {
      break;
    }
  }
  long long exponent = 0;
  if (at < text.size()) {
    if (text[at] != 'E' && text[at] != 'e') return std::nullopt;
    ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[at] - '0');
    }
    if (at == first || at != text.size()) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{"", 0};
  const std::string significant = all.substr(first);
  const auto integer_digits = static_cast<long long>(significant.size()) - fraction_digits;
  return Decimal{significant.substr(0, significant.find_last_not_of('0') + 1),
                 integer_digits + exponent};
}

// The text FormatCoordinate writes for 0.digits * 10^exponent, with at most 15 digits.
std::string ShortestText(const Decimal& d) {
  const auto n = static_cast<long long>(d.digits.size());
  const long long e = d.exponent;
  if (e > 15 || e < -3) {
    std::string text = d.digits.substr(0, 1);
    if (n > 1) text += "." + d.digits.substr(1);
    return text + "E" + std::to_string(e - 1);
  }
  if (e <= 0) return "0." + std::string(static_cast<std::size_t>(-e), '0') + d.digits;
  if (n <= e) return d.digits + std::string(static_cast<std::size_t>(e - n), '0');
  return d.digits.substr(0, static_cast<std::size_t>(e)) + "." +
         d.digits.substr(static_cast<std::size_t>(e));
}

std::string Format(double x) {
  char text[velunor::kCoordinateRoom];
  return std::string(text, velunor::FormatCoordinate(x, '.', text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double x = 0;
  try {
    x = velunor::CoordinateOf(text);
  } catch (const velunor::CoordinateOverflow&) {
    return 0;
  }
  const std::string written = Format(x);
  velunor::fuzz::Require(!written.empty() && written.size() <= velunor::kMaxCoordinateText);
  const std::string negated = Format(-x);
  velunor::fuzz::Require(negated == written || negated == "-" + written ||
                         ("-" + negated) == written);
  const std::optional<Decimal> decimal = ParseDecimal(text);
  if (decimal && !decimal->digits.empty() && decimal->digits.size() <= 15 && std::isfinite(x) &&
      std::fabs(x) >= DBL_MIN) {
    const std::string magnitude = x < 0 ? written.substr(1) : written;
    velunor::fuzz::Require(magnitude == ShortestText(*decimal));
    velunor::fuzz::Require(Format(velunor::CoordinateOf(written)) == written);
  }
  return 0;
}
