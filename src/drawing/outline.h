#ifndef VELUNOR_DRAWING_OUTLINE_H_
#define VELUNOR_DRAWING_OUTLINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawing/circle_fit.h"
#include "entity/entity_reader.h"
#include "reader/dxf_text_reader.h"

namespace velunor {

// A point of the outline, in world x and y.
using OutlinePoint = PlanePoint;

// A text of the drawing, where it stands and how high, as UTF-8.
struct OutlineText {
  OutlinePoint at;
  double height = 0;
  double degrees = 0;
  std::string text;
};

// A circle that a block reference places, in world x and y, with its diameter: a mark of a circle
// that a scan of the file as written does not take.
struct CircleInBlock {
  OutlinePoint centre;
  double d = 0;
};

// The drawing's model space as lines, for a picture: every stroke a run of points in world x and
// y, block references placed.
struct Outline {
  std::vector<OutlinePoint> points;  // of every stroke, one after the other
  std::vector<std::uint32_t> ends;   // where each stroke's points end in `points`
  std::vector<OutlineText> texts;
  // Where asked for: the circles of blocks as the references of the ENTITIES section place them,
  // on any layer and through references on any layer, with the round shapes and points of the
  // scan that counts them: what a scan of the file as written does not take, and --world would
  // write.
  std::vector<CircleInBlock> circles_in_blocks;
  std::uint64_t segments = 0;  // drawn
  bool cut = false;            // the drawing had more than the limit: the rest is not drawn
  // Where asked for (OutlineLimits::whole_extent): the box of every stroke of the drawing, past
  // the limit of segments too; none where nothing is drawn. `extent_cut` where something was left
  // out of it all the same (blocks or entities past what they may keep, references past the
  // limit of steps).
  struct Box {
    double min_x, max_x, min_y, max_y;
  };
  std::optional<Box> extent;
  bool extent_cut = false;
};

// How much an outline may hold, whatever the drawing.
struct OutlineLimits {
  std::uint64_t most_segments = 1'000'000;
  std::uint64_t most_texts = 10'000;
  std::uint64_t most_steps = 100'000'000;            // entities placed through block references
  std::uint64_t most_circles_in_blocks = 1'000'000;  // kept in blocks, and placed
  bool whole_extent = false;  // Outline::extent: every entity read, whatever the picture holds
};

// Reads the outline of the drawing open in `reader`: LINE, CIRCLE, ARC, LWPOLYLINE and POLYLINE
// (with bulges), ELLIPSE (and its arcs), SPLINE (evaluated from its control points, or through its
// fit points), POINT (a small cross), TEXT and MTEXT, in model space, through INSERT and MINSERT to
// any depth by the walk that the scans of holes take (PlacedWalk: a reference back into a block
// being placed is not followed), each in its object coordinates where it has them. Entities on
// layers that are off or frozen are not drawn (the layer rules of PlacedLayers). With
// `circles_in_blocks`, the kinds of a scan of the file as written, the circles that its count of
// circles in blocks counts are placed too (Outline::circles_in_blocks). Past the limits the rest is
// left out and `cut` says so; the blocks keep no more segments and texts than the limits either,
// so memory stays within them, whatever the drawing.
Outline ReadOutline(DxfTextReader& reader, const OutlineLimits& limits = {},
                    const EntityKinds* circles_in_blocks = nullptr);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OUTLINE_H_
