#ifndef VELUNOR_DRAWING_HOLE_PIECES_H_
#define VELUNOR_DRAWING_HOLE_PIECES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawing/circle_fit.h"
#include "drawing/hole_shapes.h"
#include "entity/entity_reader.h"

namespace velunor {

// A piece that may draw a hole with others, joined end to end: a LINE, an ARC that is no full
// turn, an open polyline whose segments are all straight and alike or all arcs of one circle, an
// open SPLINE that lies on one circle. In the coordinates of the space it stands in (its object
// coordinates taken there), in a plane of constant z. A piece holds at most kMostPieceVertices
// points and kMostPieceText bytes of text: some 16 KiB.
struct HolePiece {
  static constexpr std::size_t kMostPieceVertices = 1024;
  static constexpr std::size_t kMostPieceText = 256;
  enum class Kind : std::uint8_t { kLine, kArc, kSegments, kSpline };

  Kind kind = Kind::kLine;
  double z = 0;
  PlanePoint start;
  PlanePoint end;
  std::vector<PlanePoint> between;    // a polyline's vertices between its ends
  std::optional<PlaneCircle> circle;  // what a curved piece lies on
  double circle_tolerance = kOnCircle;
  std::uint32_t straight_sides = 0;
  double side = 0;  // the length of its straight sides
  std::string layer;
  std::string handle;
};

// The piece that an entity read with EntityKinds::shapes draws, where it draws one; `text`, its
// layer and handle where the scan keeps them.
std::optional<HolePiece> PieceOf(Entity& entity, const EntityText* text);

// A closed SPLINE, or one whose ends meet, that lies on one circle within kSplineOnCircle (an
// exact circle where it is rational): a hole of the shape kSpline, in world coordinates.
ShapeHole HoleOfSpline(const SplineEntity& spline);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_HOLE_PIECES_H_
