#ifndef VELUNOR_CONVERSION_DRAWN_EXTENT_H_
#define VELUNOR_CONVERSION_DRAWN_EXTENT_H_

#include "holes/hole_list.h"
#include "reader/dxf_text_reader.h"
#include "text/message.h"

namespace velunor {

// An origin taken from the drawing's extents where they cannot be found.
class ExtentNotFound : public MessageError {
 public:
  explicit ExtentNotFound(const char* why) : MessageError(Message(why)) {}
};

// The extents of what the drawing open in `reader` shows in model space, as its outline draws it
// (its strokes placed through block references, without layers that are off or frozen, without
// texts, whose extent takes a font), read again from where `reader` began. Throws ExtentNotFound
// for a source that cannot be read twice, a drawing that shows nothing, and one too large for
// the outline to hold whole.
Extent2 DrawnExtentOf(const DxfTextReader& reader);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_DRAWN_EXTENT_H_
