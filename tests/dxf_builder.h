#ifndef VELUNOR_TESTS_DXF_BUILDER_H_
#define VELUNOR_TESTS_DXF_BUILDER_H_

#include <initializer_list>
#include <string>
#include <utility>

namespace velunor::testing {

using Groups = std::initializer_list<std::pair<const char*, std::string>>;

// A DXF text of the groups given, each line ended by `line_end`.
inline std::string Dxf(Groups groups, const std::string& line_end = "\r\n") {
  std::string text;
  for (const auto& [code, value] : groups) text += code + line_end + value + line_end;
  return text;
}

// The groups of one circle entity.
inline std::string Circle(const std::string& x, const std::string& y, const std::string& z,
                          const std::string& r) {
  return Dxf({{"  0", "CIRCLE"}, {"  8", "0"}, {" 10", x}, {" 20", y}, {" 30", z}, {" 40", r}});
}

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_DXF_BUILDER_H_
