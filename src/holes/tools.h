#ifndef VELUNOR_HOLES_TOOLS_H_
#define VELUNOR_HOLES_TOOLS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velunor {

// A drill: the diameter it drills (the one most of its holes have), how many holes, and the stock
// drill that drills them where one is fitted.
struct Tool {
  double diameter = 0;
  std::uint64_t holes = 0;
  std::optional<double> drill;
};

struct Tools {
  std::vector<Tool> tools;        // T1, T2, ... by ascending diameter
  std::vector<std::uint32_t> of;  // the tool of each hole, from 1
};

// Numbers the tools of holes of these diameters: diameters within `tolerance`, or within `share`
// of it, of the smallest of a tool are that tool's, and the next larger diameter starts the next
// one. A tool's diameter is the one most of its holes have (the smaller of two as common), so that
// the noise of a few of them does not show. The diameter of hole i is diameter_of(i).
Tools NumberTools(std::size_t holes, const std::function<double(std::size_t)>& diameter_of,
                  double tolerance, double share = 0);

}  // namespace velunor

#endif  // VELUNOR_HOLES_TOOLS_H_
