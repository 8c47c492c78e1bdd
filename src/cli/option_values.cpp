/*
 * Reads the values that options carry. TakeLength builds on LengthOf and that on NumberOf, each
 * adding a condition, and only TakeLength words an error; ReadOptionsText stands apart and loads a
 * whole small file.
 */
#include "cli/option_values.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "cli/translated.h"
#include "numbers/coordinate.h"
#include "text/quoted_name.h"

namespace velunor {

std::optional<double> NumberOf(std::string_view value) {
  double number = 0;
  try {
    number = CoordinateOf(value);
  } catch (const CoordinateOverflow&) {
    return std::nullopt;
  }
  // CoordinateOf reads a malformed text as 0: only a text that writes a number is one.
  const bool written = !value.empty() &&
                       value.find_first_not_of("0123456789.eE+-") == std::string_view::npos &&
                       value.find_first_of("0123456789") != std::string_view::npos;
  // "inf" fails for its letters and "-" for having no digit; a value too large for a double has
  // already returned above.
  if (!written || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<double> LengthOf(std::string_view value) {
  const std::optional<double> length = NumberOf(value);
  if (!length || !(*length >= 0)) return std::nullopt;
  return length;
}

Error TakeLength(std::string_view value, const char* option, std::optional<double>& length) {
  // A refused value also clears a length stored earlier.
  length = LengthOf(value);
  if (!length) {
    return Formatted(Translated("invalid --%s '%s': it must be a number, 0 or more"), option,
                     EscapedText(value));
  }
  return std::nullopt;
}

Error ReadOptionsText(const std::string& path, std::string& text) {
  constexpr std::size_t kLongest = 1 << 20;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return Formatted(Translated("cannot read %s: %s"), QuotedName(path), std::strerror(errno));
  // One byte beyond the limit is asked for, so a file of exactly 1 MiB passes and a longer one
  // shows itself without being read whole.
  text.assign(kLongest + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  // A file shorter than the buffer sets eof and fail, which is normal here; only bad means a read
  // error.
  if (file.bad())
    return Formatted(Translated("cannot read %s: %s"), QuotedName(path), std::strerror(EIO));
  if (text.size() > kLongest)
    return Formatted(Translated("%s is more than 1 MiB"), QuotedName(path));
  return std::nullopt;
}

}  // namespace velunor
