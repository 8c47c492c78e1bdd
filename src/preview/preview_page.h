#ifndef VELUNOR_PREVIEW_PREVIEW_PAGE_H_
#define VELUNOR_PREVIEW_PREVIEW_PAGE_H_

#include <string>

namespace velunor {

struct PreviewPicture;

// The page, in CSS pixels: A4 landscape at 96 per inch, the drawing on the left, the legend on the
// right, a strip under the drawing for the scale bar.
inline constexpr double kPageWidth = 1123, kPageHeight = 794;
inline constexpr double kPageMargin = 24, kLegendWidth = 300, kScaleStrip = 30;
inline constexpr double kViewLeft = kPageMargin, kViewTop = kPageMargin;
inline constexpr double kViewRight = kPageWidth - kLegendWidth - kPageMargin;
inline constexpr double kViewBottom = kPageHeight - kPageMargin - kScaleStrip;

// A box in the drawing's x and y.
struct DrawnBox {
  double low_x = 0, high_x = 0, low_y = 0, high_y = 0;
  bool empty = true;
};

// The extents of what a picture shows, in the unit written: the outline's strokes and every hole
// and shape marked, each at its size; not the origin, which a part may lie far from.
DrawnBox ExtentsOf(const PreviewPicture& picture);

// Where the drawing's x and y go on the page: its extents fitted to the view with a margin,
// centred, y upwards.
class PageMap {
 public:
  explicit PageMap(const DrawnBox& box);
  double X(double x) const { return offset_x_ + (x - low_x_) * scale_; }
  double Y(double y) const { return offset_y_ + (high_y_ - y) * scale_; }
  double Length(double length) const { return length * scale_; }
  double scale() const { return scale_; }  // pixels per unit

 private:
  double low_x_ = 0, high_y_ = 0;
  double scale_ = 1, offset_x_ = 0, offset_y_ = 0;
};

// A page coordinate to a hundredth of a pixel, fast: most of a preview's bytes are these.
std::string PageNumber(double value);

// A length a scale bar shows: 1, 2 or 5 times a power of ten, the longest that `pixels_per_unit`
// draws within `most` pixels.
double ScaleBarLength(double pixels_per_unit, double most);

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_PREVIEW_PAGE_H_
