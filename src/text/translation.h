#ifndef VELUNOR_TEXT_TRANSLATION_H_
#define VELUNOR_TEXT_TRANSLATION_H_

#include <libintl.h>

#include <concepts>
#include <cstdio>
#include <string>
#include <type_traits>

namespace velunor {

// The message catalogue of the program's own texts (GNU gettext), installed as
// share/locale/LANGUAGE/LC_MESSAGES/velunor.mo.
inline constexpr char kTextDomain[] = "velunor";

// `english` in the user's language, where the catalogue has it; else `english` itself. Until a
// program binds the domain and takes its locale from the user, every text stays English.
inline const char* Translated(const char* english) { return ::dgettext(kTextDomain, english); }

// Marks a text of a table as one to translate where it is used: xgettext finds it by this name.
constexpr const char* Translatable(const char* english) { return english; }

namespace translation_detail {

template <typename Value>
std::string TextOf(const Value& value) {
  if constexpr (std::integral<Value>) {
    return std::to_string(value);
  } else {
    return std::string(value);
  }
}

template <typename... Texts>
std::string FormattedTexts(const char* format, const Texts&... texts) {
  const int length = std::snprintf(nullptr, 0, format, texts.c_str()...);
  if (length < 0) return format;
  std::string result(static_cast<std::size_t>(length), '\0');
  std::snprintf(result.data(), result.size() + 1, format, texts.c_str()...);
  return result;
}

}  // namespace translation_detail

// `format` (a translated text) with its %s filled in by the values, in order, as printf fills
// them; a language that orders them otherwise writes %1$s, %2$s. Numbers are written in full.
template <typename... Values>
std::string Formatted(const char* format, const Values&... values) {
  return translation_detail::FormattedTexts(format, translation_detail::TextOf(values)...);
}

}  // namespace velunor

#endif  // VELUNOR_TEXT_TRANSLATION_H_
