#ifndef VELUNOR_HOLES_STOCK_DRILLS_H_
#define VELUNOR_HOLES_STOCK_DRILLS_H_

#include <vector>

#include "holes/tools.h"

namespace velunor {

// The stock drill nearest `diameter` among `drills` (ascending), where one is within `tolerance`
// of it (a difference that the decimals of both leave a hair over it, as 3.1 from 3.2 with 0.1,
// is within); of two as near, the smaller, for a hole drilled small can be opened up and one
// drilled large cannot be closed. None where no drill is within.
std::optional<double> NearestDrill(double diameter, const std::vector<double>& drills,
                                   double tolerance);

// Gives each tool of `tools` its stock drill (NearestDrill of its diameter), and makes the tools
// of one drill one tool, numbered again by ascending diameter: a fitted tool's diameter is its
// drill's, the diameter it keeps is that of the most of its holes. Tools that no drill fits stay
// as they are, without a drill.
Tools FitStockDrills(const Tools& tools, const std::vector<double>& drills, double tolerance);

}  // namespace velunor

#endif  // VELUNOR_HOLES_STOCK_DRILLS_H_
