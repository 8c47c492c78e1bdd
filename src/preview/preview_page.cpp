/*
 * Fits a picture to the page and formats the numbers written there. ExtentsOf gathers one box from
 * the outline, the holes and the shapes left out, and PageMap turns that box into a scale and
 * offsets for both axes. ScaleBarLength and PageNumber take plain numbers and keep no state.
 */
#include "preview/preview_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "preview/preview_picture.h"

namespace velunor {

DrawnBox ExtentsOf(const PreviewPicture& picture) {
  DrawnBox box;
  const auto take = [&box](double x, double y, double r) {
    // One infinite coordinate would spoil the box, and with it the scale of the whole page.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) return;
    if (box.empty) box = {x - r, x + r, y - r, y + r, false};
    box.low_x = std::min(box.low_x, x - r), box.high_x = std::max(box.high_x, x + r);
    box.low_y = std::min(box.low_y, y - r), box.high_y = std::max(box.high_y, y + r);
  };
  for (const OutlinePoint& p : picture.outline.points) take(p.x, p.y, 0);
  for (const PreviewHole& h : picture.holes) take(h.x, h.y, std::fabs(h.d) / 2);
  for (const PreviewLeftOut& h : picture.left_out) take(h.x, h.y, std::fabs(h.d) / 2);
  return box;
}

PageMap::PageMap(const DrawnBox& box) {
  // A margin inside the view, for the marks and labels at its edges.
  constexpr double kInset = 16;
  const double view_width = kViewRight - kViewLeft - 2 * kInset;
  const double view_height = kViewBottom - kViewTop - 2 * kInset;
  const double width = box.high_x - box.low_x, height = box.high_y - box.low_y;
  low_x_ = box.low_x;
  high_y_ = box.high_y;
  // A side of no extent sets no limit. Where neither side has any, as for a single point, the
  // scale stays infinite and becomes 1 below.
  const double scale_x = width > 0 ? view_width / width : HUGE_VAL;
  const double scale_y = height > 0 ? view_height / height : HUGE_VAL;
  scale_ = std::min(scale_x, scale_y);
  if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
  offset_x_ = kViewLeft + kInset + (view_width - width * scale_) / 2;
  offset_y_ = kViewTop + kInset + (view_height - height * scale_) / 2;
}

std::string PageNumber(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  if (std::fabs(value) >= 1e15) {
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  const long long hundredths = std::llround(value * 100);
  const unsigned long long magnitude = hundredths < 0 ? -hundredths : hundredths;
  char* end = text;
  // The sign is written apart: -0.25 has a whole part of 0, which would lose it.
  if (hundredths < 0) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, magnitude / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + magnitude % 100 / 10);
  *end++ = static_cast<char>('0' + magnitude % 10);
  return std::string(text, end);
}

double ScaleBarLength(double pixels_per_unit, double most) {
  if (!(pixels_per_unit > 0) || !std::isfinite(pixels_per_unit)) return 0;
  const double longest = most / pixels_per_unit;
  double power = std::pow(10.0, std::floor(std::log10(longest)));
  // At 3 pixels per unit and 160 at most, longest is 53.3 and power 10, so 5 times 10 gives 50.
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= longest) return step * power;
  }
  return power / 2;
}

}  // namespace velunor
