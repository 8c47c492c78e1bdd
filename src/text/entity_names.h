#ifndef VELUNOR_TEXT_ENTITY_NAMES_H_
#define VELUNOR_TEXT_ENTITY_NAMES_H_

#include <string>
#include <string_view>

namespace velunor {

// `value` without the blanks (spaces and tabs) around it.
std::string_view WithoutBlanks(std::string_view value);

// True when `value`, without the blanks (spaces and tabs) around it, is `name` in any letter
// case. `name` is upper-case ASCII ("CIRCLE", "SECTION", "ENDBLK").
bool NameIs(std::string_view value, std::string_view name);

// The key under which a block name is looked up: the name, decoded into UTF-8 (see
// DrawingTextDecoder), without the blanks around it and with ASCII a-z upper-cased, so that two
// names that differ only in ASCII letter case or surrounding blanks give the same key. No byte of
// a multi-byte character is taken for a letter: in UTF-8 each of them is 0x80 or above.
std::string NameKey(std::string_view decoded_name);

}  // namespace velunor

#endif  // VELUNOR_TEXT_ENTITY_NAMES_H_
