#ifndef VELUNOR_DRAWING_OUTLINE_ENTITY_H_
#define VELUNOR_DRAWING_OUTLINE_ENTITY_H_

#include <optional>
#include <string>
#include <vector>

#include "drawing/outline_geometry.h"
#include "entity/entity_records.h"

// What one entity of the drawing draws in the preview's outline, from its record.
namespace velunor {

// What a drawing's entity draws, in the coordinates of the space it stands in.
struct Drawn {
  std::vector<Stroke> strokes;
  struct Text {
    Vector3 at;
    double height = 0;
    double degrees = 0;
    std::string text;  // as written, without an MTEXT's formatting codes: not yet decoded
  };
  std::optional<Text> text;

  bool empty() const { return strokes.empty() && !text; }
};

// The strokes and the text of an entity, as EntityNamed read it with EntityKinds::drawn; nothing
// for the kinds that draw nothing here. An ARC's centre and radius are read from their text.
Drawn DrawnBy(Entity& entity);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OUTLINE_ENTITY_H_
