#include "drawing/drawing_reader.h"

#include "reader/group_code.h"
#include "text/entity_names.h"

namespace velunor {

bool DrawingReader::Next() {
  if (reader_.AtEnd()) {
    code_ = -1;
    return false;
  }
  ReadGroupPair(reader_, pair_);
  code_ = GroupCodeOf(pair_.code);
  return true;
}

bool DrawingReader::NextOfCodeZero() {
  const bool found = reader_.ReadPairsUntilCodeZero(pair_);
  code_ = found ? 0 : -1;
  return found;
}

bool DrawingReader::At(std::string_view name) const {
  return code_ == 0 && NameIs(pair_.value, name);
}

EntityStatus DrawingReader::ReadEntity(Entity& entity) {
  const EntityStatus status = ReadEntityInto(reader_, pair_, entity);
  code_ = status.at_next_entity ? 0 : -1;  // -1: not at an entity; the caller reads on to one
  return status;
}

DrawingReader::TextVariables DrawingReader::ReadHeader() {
  TextVariables variables;
  std::string* wanted = nullptr;  // the value of the variable being read, if it is one of ours
  std::int32_t wanted_code = 0;
  while (Next() && !At("ENDSEC") && !At("EOF")) {
    if (code_ == 9) {
      wanted = NameIs(pair_.value, "$ACADVER")       ? &variables.acadver
               : NameIs(pair_.value, "$DWGCODEPAGE") ? &variables.dwgcodepage
                                                     : nullptr;
      wanted_code = wanted == &variables.acadver ? 1 : 3;
    } else if (wanted != nullptr && code_ == wanted_code) {
      *wanted = std::string(pair_.value);
      wanted = nullptr;
    }
  }
  return variables;
}

}  // namespace velunor
