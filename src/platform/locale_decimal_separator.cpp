#include "platform/locale_decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace velunor {

char LocaleDecimalSeparator() {
  // A fresh locale object from the environment, not the process's current C locale: that one
  // is whatever the program last set, and Qt sets it from the environment only once.
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, user);
  const char separator = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
  ::freelocale(user);
  return separator;
}

}  // namespace velunor
