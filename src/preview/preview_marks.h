#ifndef VELUNOR_PREVIEW_PREVIEW_MARKS_H_
#define VELUNOR_PREVIEW_PREVIEW_MARKS_H_

#include <cstdint>

#include "preview/preview_page.h"
#include "preview/preview_picture.h"
#include "text/byte_sink.h"

namespace velunor {

// What the marks of a picture left out, for its legend.
struct MarksDrawn {
  std::uint64_t labels_left_out = 0;  // row numbers where holes are too dense for them
  std::uint64_t hidden = 0;           // holes drawn hollow
};

// The marks that move with the drawing (inside the view that the script zooms): the drill path,
// the circles not taken, each hole's ring at its size (the largest first, so that a smaller one
// lies on top) and the centre marks, a path of dots of fixed screen size for each tool.
MarksDrawn WriteHoleMarks(const PreviewPicture& picture, const PageMap& page, ByteSink& sink);

// The marks that keep their screen size and place (outside the view; the script moves them): the
// row numbers, placed at their holes so that no two overlap and left out where they would; and
// the drawing's origin and the work origin, marked where they lie in view and pointed to from its
// edge where they do not.
void WriteScreenMarks(const PreviewPicture& picture, const PageMap& page, MarksDrawn& drawn,
                      ByteSink& sink);

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_PREVIEW_MARKS_H_
