/*
 * Steps through a drawing's group pairs, with the latest in pair_ and its code as a number in
 * code_. Every read updates code_, and At relies on it, so a pair must be read before asking where
 * the reader stands.
 */
#include "drawing/drawing_reader.h"

#include <charconv>

#include "csv/hole_sink.h"
#include "reader/group_code.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// The code that `text` writes: an integer and nothing else, within the range of int.
int UnitCodeOf(std::string_view text) {
  int code = 0;
  // Parsing may stop early without an error: "4.5" gives 4 with `end` at the point, so `end` is
  // checked too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  return error == std::errc() && end == text.data() + text.size() ? code : kNotAUnitCode;
}

}  // namespace

bool DrawingReader::Next() {
  if (reader_.AtEnd()) {
    // pair_ may still hold the last pair; -1 keeps At from matching it.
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
  // The code is tested too, since a text value in another group may also read "ENDSEC".
  return code_ == 0 && NameIs(pair_.value, name);
}

EntityStatus DrawingReader::ReadEntity(Entity& entity, EntityText* text) {
  const EntityStatus status = ReadEntityInto(reader_, pair_, entity, text);
  code_ = status.at_next_entity ? 0 : -1;  // -1: not at an entity; the caller reads on to one
  return status;
}

DrawingReader::HeaderVariables DrawingReader::ReadHeader() {
  HeaderVariables variables;
  std::string variable;  // the name of the variable whose values follow
  // Next comes first, as At looks at the pair it has just read.
  while (Next() && !At("ENDSEC") && !At("EOF")) {
    if (code_ == 9) {
      variable = WithoutBlanks(pair_.value);
    } else if (code_ == 1 && NameIs(variable, "$ACADVER")) {
      variables.acadver = std::string(pair_.value);
    } else if (code_ == 3 && NameIs(variable, "$DWGCODEPAGE")) {
      variables.dwgcodepage = std::string(pair_.value);
    } else if (code_ == 70 && NameIs(variable, "$INSUNITS")) {
      variables.units.insunits_text = std::string(WithoutBlanks(pair_.value));
      variables.units.insunits = UnitCodeOf(variables.units.insunits_text);
    } else if (code_ == 70 && NameIs(variable, "$MEASUREMENT")) {
      const int measurement = UnitCodeOf(WithoutBlanks(pair_.value));
      // Any other number, such as 2, becomes -1.
      variables.units.measurement = measurement == 0 || measurement == 1 ? measurement : -1;
    }
  }
  return variables;
}

}  // namespace velunor
