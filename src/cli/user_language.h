#ifndef VELUNOR_CLI_USER_LANGUAGE_H_
#define VELUNOR_CLI_USER_LANGUAGE_H_

namespace velunor {

// From now on the program speaks the language of the user's locale (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG): its own messages from the catalogue installed beside the program, in
// ../share/locale, and the system's reasons from the C library's. Text is written in the
// locale's character set. Numbers are untouched: the numeric locale gives only the default
// decimal separator, read where it is needed. English under LANG=C.
void SpeakTheUsersLanguage();

}  // namespace velunor

#endif  // VELUNOR_CLI_USER_LANGUAGE_H_
