/*
 * Fills printf-style formats in two passes, one to measure and one to write.
 */
#include "text/message.h"

namespace velunor::message_detail {

std::string Filled(const char* format, const std::vector<std::string>& values) {
  // Slots without a value stay empty strings, so a surplus %s still has a valid argument.
  const char* v[4] = {"", "", "", ""};
  for (std::size_t i = 0; i < values.size() && i < 4; ++i) v[i] = values[i].c_str();
  const int length = std::snprintf(nullptr, 0, format, v[0], v[1], v[2], v[3]);
  if (length < 0) return format;
  std::string result(static_cast<std::size_t>(length), '\0');
  std::snprintf(result.data(), result.size() + 1, format, v[0], v[1], v[2], v[3]);
  return result;
}

}  // namespace velunor::message_detail
