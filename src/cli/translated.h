#ifndef VELUNOR_CLI_TRANSLATED_H_
#define VELUNOR_CLI_TRANSLATED_H_

#include <libintl.h>

#include <string>

#include "text/message.h"

namespace velunor {

// `english` in the user's language, where the catalogue has it; else `english` itself. Until the
// program binds the domain and takes its locale from the user, every text stays English.
inline const char* Translated(const char* english) { return ::dgettext(kTextDomain, english); }

// The form of `text` that `count` takes in the user's language.
inline const char* Translated(PluralText text, std::uint64_t count) {
  return ::dngettext(kTextDomain, text.one, text.many, static_cast<unsigned long>(count));
}

// A message of the engine in the user's language.
inline std::string Translated(const Message& message) {
  if (message.plural()) return message.In(Translated(*message.plural(), message.count()));
  return message.In(Translated(message.english()));
}

}  // namespace velunor

#endif  // VELUNOR_CLI_TRANSLATED_H_
