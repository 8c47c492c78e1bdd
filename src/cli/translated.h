#ifndef VELUNOR_CLI_TRANSLATED_H_
#define VELUNOR_CLI_TRANSLATED_H_

#include <libintl.h>

#include <string>

#include "text/message.h"

namespace velunor {

// `english` in the user's language, where the catalogue has it; else `english` itself. Until the
// program binds the domain and takes its locale from the user, every text stays English.
inline const char* Translated(const char* english) { return ::dgettext(kTextDomain, english); }

// A message of the engine in the user's language.
inline std::string Translated(const Message& message) {
  return message.In(Translated(message.english()));
}

}  // namespace velunor

#endif  // VELUNOR_CLI_TRANSLATED_H_
