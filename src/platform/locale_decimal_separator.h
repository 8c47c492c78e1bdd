#ifndef VELUNOR_PLATFORM_LOCALE_DECIMAL_SEPARATOR_H_
#define VELUNOR_PLATFORM_LOCALE_DECIMAL_SEPARATOR_H_

namespace velunor {

// The radix character of the user's numeric locale, as the environment (LC_ALL, LC_NUMERIC,
// LANG) names it now. "." when that locale cannot be loaded or its radix character is not
// exactly one byte.
char LocaleDecimalSeparator();

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_LOCALE_DECIMAL_SEPARATOR_H_
