#ifndef VELUNOR_TEXT_ENTITY_NAMES_H_
#define VELUNOR_TEXT_ENTITY_NAMES_H_

#include <string>
#include <string_view>

namespace velunor {

// True when `value`, without the blanks (spaces and tabs) around it, is `name` in any letter
// case. `name` is upper-case ASCII ("CIRCLE", "SECTION", "ENDBLK").
bool NameIs(std::string_view value, std::string_view name);

// The key under which a block name is looked up: the name without the blanks around it, with
// ASCII a-z upper-cased outside the double-byte characters of code page 932, so that two names
// that differ only in letter case or surrounding blanks give the same key.
std::string NameKey(std::string_view value);

}  // namespace velunor

#endif  // VELUNOR_TEXT_ENTITY_NAMES_H_
