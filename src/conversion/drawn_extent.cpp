/*
 * Reads the drawing through a reader of its own into an outline and hands back that outline's box,
 * throwing wherever the box would be missing or cover only part.
 */
#include "conversion/drawn_extent.h"

#include "drawing/outline.h"

namespace velunor {

Extent2 DrawnExtentOf(const DxfTextReader& reader) {
  DxfTextReader again;
  if (!again.OpenAgain(reader)) {
    throw ExtentNotFound(
        Translatable("an origin at the drawing's extents needs a SOURCE that can "
                     "be read twice: a file, not a pipe"));
  }
  OutlineLimits limits;
  limits.whole_extent = true;
  const Outline outline = ReadOutline(again, limits);
  // Tested before the extent itself: a cut outline may still carry a box, but one of only a part.
  if (outline.extent_cut) {
    throw ExtentNotFound(
        Translatable("the drawing's extents cannot be found, for it holds more "
                     "than a picture may: give --origin=X,Y"));
  }
  if (!outline.extent) {
    throw ExtentNotFound(
        Translatable("the drawing shows nothing in model space to take an origin from"));
  }
  const Outline::Box& box = *outline.extent;
  return {box.min_x, box.max_x, box.min_y, box.max_y};
}

}  // namespace velunor
