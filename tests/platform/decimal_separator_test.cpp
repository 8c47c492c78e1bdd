#include "platform/decimal_separator.h"

#include <gtest/gtest.h>

#include <string>

#include "numbers/coordinate.h"
#include "test_support.h"

namespace velunor {
namespace {

struct LocaleCase {
  const char* locale;
  char separator;
};

// de_DE has ",", ps_AF has the two-byte Arabic decimal separator, which does not fit in one
// byte, so "." stands in; an unknown locale also gives ".".
constexpr LocaleCase kLocaleCases[] = {
    {"de_DE.UTF-8", ','}, {"ps_AF.UTF-8", '.'}, {"C", '.'}, {"xx_NOWHERE.UTF-8", '.'}};

TEST(DecimalSeparator, FollowsTheUsersNumericLocaleWhenReadAgain) {
  for (const auto& c : kLocaleCases) {
    testing::ScopedNumericLocale locale(c.locale);
    EXPECT_EQ(DecimalSeparator(), c.separator) << c.locale;
    char text[kCoordinateRoom];
    EXPECT_EQ(std::string(text, FormatCoordinate(-2.5, DecimalSeparator(), text)),
              std::string("-2") + c.separator + "5")
        << c.locale;
  }
}

}  // namespace
}  // namespace velunor
