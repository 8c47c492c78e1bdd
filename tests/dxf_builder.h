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

// A BLOCKS section of the blocks given, each made with Block.
inline std::string Blocks(const std::string& blocks) {
  return Dxf({{"  0", "SECTION"}, {"  2", "BLOCKS"}}) + blocks + Dxf({{"  0", "ENDSEC"}});
}
inline std::string Block(const char* name, const std::string& entities, const char* base_x = "0",
                         const char* base_y = "0") {
  return Dxf({{"  0", "BLOCK"},
              {"  8", "0"},
              {"  2", name},
              {" 70", "0"},
              {" 10", base_x},
              {" 20", base_y},
              {" 30", "0"}}) +
         entities + Dxf({{"  0", "ENDBLK"}, {"  8", "0"}});
}
inline std::string Entities(const std::string& entities) {
  return Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) + entities +
         Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}});
}
// A HEADER section that states the drawing's version, code page and unit ($INSUNITS).
inline std::string Header(const char* version, const char* code_page = "ANSI_1252",
                          const char* insunits = "0") {
  return Dxf({{"  0", "SECTION"},
              {"  2", "HEADER"},
              {"  9", "$ACADVER"},
              {"  1", version},
              {"  9", "$DWGCODEPAGE"},
              {"  3", code_page},
              {"  9", "$INSUNITS"},
              {" 70", insunits},
              {"  0", "ENDSEC"}});
}

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_DXF_BUILDER_H_
