#include "conversion/decimal_separator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "conversion/coordinate.h"

namespace velunor {
namespace {

// Sets LC_ALL for the length of a test, and restores the environment and the separator after.
class ScopedLocaleEnvironment {
 public:
  explicit ScopedLocaleEnvironment(const char* locale) {
    if (const char* old = ::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", locale, 1);
  }
  ~ScopedLocaleEnvironment() {
    if (old_) ::setenv("LC_ALL", old_->c_str(), 1);
    else ::unsetenv("LC_ALL");
    ReloadDecimalSeparator();
  }

 private:
  std::optional<std::string> old_;
};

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
    ScopedLocaleEnvironment environment(c.locale);
    ReloadDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), c.separator) << c.locale;
    EXPECT_EQ(FormatCoordinate(-2.5), std::string("-2") + c.separator + "5") << c.locale;
  }
}

}  // namespace
}  // namespace velunor
