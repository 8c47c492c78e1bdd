#ifndef VELUNOR_ENTITY_ENTITY_READER_H_
#define VELUNOR_ENTITY_ENTITY_READER_H_

#include <string_view>

#include "entity/entity_records.h"
#include "reader/dxf_text_reader.h"

namespace velunor {

// What decides whether an entity read is placed at all, and where the reading stopped.
struct EntityStatus {
  bool paper_space = false;     // group 67 is 1
  bool beyond_range = false;    // a value beyond the double range was met: the entity is left out
  bool at_next_entity = false;  // the pair left current is the next entity's code-0 pair
  bool cut = false;             // the record keeps less than the entity holds (past a list's most)
};

// The kinds of entity a scan reads, beyond those every scan reads (CIRCLE, INSERT and MINSERT,
// the entities that show graphics of a block, BLOCK and ENDBLK). One value, decided once for a
// scan, so that every reading of the same drawing reads the same kinds.
// Two lengths of sides of one polygon that differ by at most this part of the first are alike.
inline constexpr double kSidesAlike = 1e-3;

struct EntityKinds {
  // The round shapes of a hole list and the pieces that may draw holes: ARC, LWPOLYLINE, POLYLINE,
  // ELLIPSE, LINE, SPLINE.
  bool shapes = false;
  bool points = false;  // POINT, a drill mark
  // Every kind an outline draws: the shapes and POINT, LINE, SPLINE, TEXT and MTEXT, and each
  // polyline's every vertex.
  bool drawn = false;
};

// The record of the entity kind that the value of a "0" pair names (ASCII letters in any case,
// blanks around it ignored): CIRCLE, INSERT and MINSERT, DIMENSION, ARC_DIMENSION,
// LARGE_RADIAL_DIMENSION and ACAD_TABLE, BLOCK, ENDBLK; OtherEntity for any other.
// With `kinds.shapes`, also ARC, LWPOLYLINE, POLYLINE with its VERTEX and SEQEND, ELLIPSE, LINE
// and SPLINE; with `kinds.points`, POINT, as a circle of the shape kPoint; with `kinds.drawn`, all
// of these and TEXT and MTEXT.
Entity EntityNamed(std::string_view type, const EntityKinds& kinds = {});

// Reads the groups of one entity into `entity`, which holds the record of its kind (as EntityNamed
// gives it), in place, from the pair after its code-0 pair up to the next code-0 pair or the end of
// the text, and leaves the pair that ended it in `pair`. Numbers are read with CoordinateOf: a
// non-empty value sets its field (a later group overwrites an earlier one; a malformed value gives
// 0), an empty one leaves it as it was. Group 67 sets the status's `paper_space`; the groups a
// record does not hold are skipped. A value beyond the double range sets `beyond_range`, clears the
// floating-point state and keeps the field as it was; in a circle's centre or radius it also ends
// the circle quietly, with the pair of that value current (as the window's conversion reads a
// circle). An LWPOLYLINE of more vertices than PolylineEntity keeps is read only up to the first
// vertex beyond them (then, as after such a value, `at_next_entity` is false and the caller passes
// over the rest). A read error is not quiet: it is thrown, and fails the conversion. With `text`,
// also the entity's layer and handle into it.
EntityStatus ReadEntityInto(DxfTextReader& reader, GroupPair& pair, Entity& entity,
                            EntityText* text = nullptr);

// Reads the centre and the radius that an ARC keeps as text into its circle. False when one of
// them is beyond the double range (the field keeps its value).
bool ReadArcCircle(ArcEntity& arc);

// The same for an INSERT or MINSERT read only to count what it places: its block name and its
// copies (columns, rows and their spacings) are read, its other numbers only checked for the
// double range (the status says whether any is beyond it).
EntityStatus ReadReferenceToCount(DxfTextReader& reader, GroupPair& pair, InsertEntity& insert);

// The same for a circle, as the window's conversion reads every circle: with no variant to go
// through.
EntityStatus ReadCircle(DxfTextReader& reader, GroupPair& pair, CircleEntity& circle);

}  // namespace velunor

#endif  // VELUNOR_ENTITY_ENTITY_READER_H_
