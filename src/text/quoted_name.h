#ifndef VELUNOR_TEXT_QUOTED_NAME_H_
#define VELUNOR_TEXT_QUOTED_NAME_H_

#include <string>
#include <string_view>

namespace velunor {

// A file name as a message may print it to a terminal. A name without control characters stays
// as it is. One with them is quoted as GNU ls quotes it for a shell: printable runs in single
// quotes, each control character as $'\n' or $'\033', so that an escape sequence in a name
// cannot reach the terminal, and the text can be pasted into a shell to name the file again.
std::string QuotedName(std::string_view name);

// Text that a message repeats, such as an option's value: each control character written as its
// C escape (\n, \t, \033), so that none reaches the terminal.
std::string EscapedText(std::string_view text);

}  // namespace velunor

#endif  // VELUNOR_TEXT_QUOTED_NAME_H_
