/*
 * Keeps the separator in one atomic, filled from the locale on first use, so that a reload may run
 * while other threads read it.
 */
#include "platform/decimal_separator.h"

#include <atomic>

#include "platform/locale_decimal_separator.h"

namespace velunor {
namespace {

std::atomic<char>& Setting() {
  static std::atomic<char> separator{LocaleDecimalSeparator()};
  return separator;
}

}  // namespace

char DecimalSeparator() { return Setting().load(std::memory_order_relaxed); }

void ReloadDecimalSeparator() {
  Setting().store(LocaleDecimalSeparator(), std::memory_order_relaxed);
}

}  // namespace velunor
