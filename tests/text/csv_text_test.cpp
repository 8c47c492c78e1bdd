// Where the C library cannot write Shift-JIS, a CSV asked for in Shift-JIS fails clearly instead of
// coming out in UTF-8.

#include "text/csv_text.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

bool g_without_cp932 = false;

}  // namespace

// The C library's iconv_open, without CP932 while a test asks: as a system without that module.
extern "C" iconv_t iconv_open(const char* to, const char* from) {
  using Open = iconv_t (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "iconv_open"));
  if (g_without_cp932 && (std::strcmp(to, "CP932") == 0 || std::strcmp(from, "CP932") == 0)) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return real(to, from);
}

namespace velunor {
namespace {

TEST(CsvTextEncoder, RefusesShiftJisWithoutItsConverter) {
  g_without_cp932 = true;
  EXPECT_THROW(CsvTextEncoder{CsvEncoding::kShiftJis}, ShiftJisMissing);
  EXPECT_EQ(CsvTextEncoder(CsvEncoding::kUtf8).Encode("\xE7\xA9\xB4"), "\xE7\xA9\xB4");
  g_without_cp932 = false;
  EXPECT_EQ(CsvTextEncoder(CsvEncoding::kShiftJis).Encode("\xE7\xA9\xB4"), "\x8C\x8A");
}

}  // namespace
}  // namespace velunor
