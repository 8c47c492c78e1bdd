#ifndef VELUNOR_CLI_OPTION_VALUES_H_
#define VELUNOR_CLI_OPTION_VALUES_H_

#include <optional>
#include <string>
#include <string_view>

namespace velunor {

// The usage error of an option, or nothing where it is well-formed; an empty text where getopt_long
// has already said what is wrong.
using Error = std::optional<std::string>;

// The finite number that `value` writes, as a drawing writes one ("-3", "2.5e1"); none for a text
// that writes no number.
std::optional<double> NumberOf(std::string_view value);
// A length of an option, 0 or more; none for a text that writes no such number.
std::optional<double> LengthOf(std::string_view value);

// A length of `option` (its name without "--") into `length`: a usage error naming it where the
// value is no length.
Error TakeLength(std::string_view value, const char* option, std::optional<double>& length);

// The text of a small file that options name (a list of drills, options): a usage error where it
// cannot be read or is more than 1 MiB.
Error ReadOptionsText(const std::string& path, std::string& text);

}  // namespace velunor

#endif  // VELUNOR_CLI_OPTION_VALUES_H_
