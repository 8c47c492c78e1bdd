#ifndef VELUNOR_DRAWING_ENTITY_STREAM_H_
#define VELUNOR_DRAWING_ENTITY_STREAM_H_

#include <optional>
#include <utility>

#include "drawing/drawing_reader.h"
#include "entity/entity_reader.h"
#include "entity/polyline_assembly.h"

namespace velunor {

// The entities of a drawing's sections, read one at a time as the structured scans read them: the
// kinds they use read into their records (with the round shapes of a hole list where asked), the
// others passed over by the fast pass, and a POLYLINE gathered from its VERTEX entities into one
// entity at its SEQEND.
class EntityStream {
 public:
  // Reads the kinds of `kinds`; with `keeps_text`, each entity's layer and handle too.
  EntityStream(DrawingReader& drawing, const EntityKinds& kinds, bool keeps_text)
      : drawing_(drawing), kinds_(kinds), keeps_text_(keeps_text) {}

  // From now on, each entity's layer and handle are read too.
  void KeepText() { keeps_text_ = true; }

  // Reads up to the section's ENDSEC (true) or the drawing's end (false), with `on_entity()` at
  // each "0" pair; it returns whether it read an entity up to the next "0" pair, which is then
  // looked at next.
  template <typename OnEntity>
  bool ReadSection(OnEntity on_entity) {
    bool more = drawing_.Next();
    while (more) {
      if (drawing_.At("ENDSEC")) return true;
      if (drawing_.At("EOF")) return false;
      // Only pairs of code 0 start the entities that are read, or end the section.
      more = (on_entity() && drawing_.code() == 0) || drawing_.NextOfCodeZero();
    }
    return false;
  }

  // The entity at the current "0" pair, read into entity() and text(): its status, or none for a
  // kind that places nothing, whose groups are passed over. A POLYLINE and its vertices give a
  // status of their own that places nothing until its SEQEND, which gives the polyline's.
  std::optional<EntityStatus> ReadEntity();

  // Whether a POLYLINE is being gathered: the entity at the next "0" pair is not the next whole.
  bool InPolyline() const { return polyline_.has_value(); }
  // The POLYLINE being gathered, handed from one stream to another that reads on from here.
  std::optional<PolylineBeingRead> TakePolyline() { return std::exchange(polyline_, std::nullopt); }
  void GivePolyline(std::optional<PolylineBeingRead> polyline) { polyline_ = std::move(polyline); }
  Entity& entity() { return entity_; }
  const EntityKinds& kinds() const { return kinds_; }
  const EntityText& text() const { return text_; }

 private:
  std::optional<EntityStatus> GatherPolyline(EntityStatus status);

  DrawingReader& drawing_;
  const EntityKinds kinds_;
  bool keeps_text_;
  Entity entity_;    // the entity being read
  EntityText text_;  // its text, where it is kept
  std::optional<PolylineBeingRead> polyline_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_ENTITY_STREAM_H_
