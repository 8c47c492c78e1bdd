#include "holes/stock_drills.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace velunor {

std::optional<double> NearestDrill(double diameter, const std::vector<double>& drills,
                                   double tolerance) {
  const auto above = std::ranges::lower_bound(drills, diameter);
  std::optional<double> nearest;
  if (above != drills.end()) nearest = *above;
  if (above != drills.begin() && (!nearest || diameter - above[-1] <= *nearest - diameter)) {
    nearest = above[-1];
  }
  if (!nearest) return std::nullopt;
  // Decimal lengths are not binary ones: 3.2 - 3.1 is 0.10000000000000009.
  const double slack = 1e-9 * std::max(1.0, std::fabs(*nearest));
  if (!(std::fabs(diameter - *nearest) <= tolerance + slack)) return std::nullopt;
  return nearest;
}

Tools FitStockDrills(const Tools& tools, const std::vector<double>& drills, double tolerance) {
  // Each tool's key: its drill where one fits, else its own diameter; tools of one drill are one.
  struct Keyed {
    double key;
    std::uint32_t tool;  // in `tools`, from 0
  };
  std::vector<Keyed> keyed;
  std::vector<std::optional<double>> drill_of;
  for (std::uint32_t t = 0; t < tools.tools.size(); ++t) {
    drill_of.push_back(NearestDrill(tools.tools[t].diameter, drills, tolerance));
    keyed.push_back({drill_of.back().value_or(tools.tools[t].diameter), t});
  }
  std::ranges::stable_sort(keyed, {}, &Keyed::key);
  Tools fitted;
  std::vector<std::uint32_t> renumbered(tools.tools.size());  // old tool, from 0 -> new, from 1
  std::uint64_t most = 0;  // holes of the diameter the new tool keeps
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    const Tool& old = tools.tools[keyed[i].tool];
    const std::optional<double>& drill = drill_of[keyed[i].tool];
    const bool joins = i > 0 && drill && drill_of[keyed[i - 1].tool] == drill;
    if (!joins) {
      fitted.tools.push_back({old.diameter, 0, drill});
      most = 0;
    }
    Tool& tool = fitted.tools.back();
    tool.holes += old.holes;
    if (old.holes > most) most = old.holes, tool.diameter = old.diameter;
    renumbered[keyed[i].tool] = static_cast<std::uint32_t>(fitted.tools.size());
  }
  fitted.of.reserve(tools.of.size());
  for (const std::uint32_t tool : tools.of) fitted.of.push_back(renumbered[tool - 1]);
  return fitted;
}

}  // namespace velunor
