#include "holes/excellon_file.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "holes/hole_list.h"
#include "numbers/decimal_rounding.h"

namespace velunor {
namespace {

// A number with `decimals` decimals at most, its trailing zeros left out but for one after the
// point: "12.5", "-3.0", "0.001". Locale-free, never with an exponent.
std::string Fixed(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double rounded = RoundToDecimals(value, decimals);
  if (!(std::fabs(rounded) < 1e15)) throw BeyondADrillFile();
  const auto units = static_cast<std::int64_t>(std::llround(std::fabs(rounded) * scale));
  std::string fraction = std::to_string(units % static_cast<std::int64_t>(scale));
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  const bool negative = rounded < 0 && units != 0;
  return (negative ? "-" : "") + std::to_string(units / static_cast<std::int64_t>(scale)) + "." +
         fraction;
}

class Excellon : public HoleOutput {
 public:
  Excellon(ByteSink& sink, bool inches) : sink_(sink), decimals_(inches ? 4 : 3) {
    header_ = std::string("M48\r\n") + (inches ? "INCH\r\n" : "METRIC\r\n");
  }

  void Begin() override {}
  bool TakesHoles() const override { return true; }
  void Tool(std::uint32_t tool, double diameter, std::uint64_t) override {
    header_ += "T" + std::to_string(tool) + "C" + Fixed(diameter, decimals_) + "\r\n";
  }
  void Hole(const HoleLine& hole) override {
    if (!begun_) {
      sink_.Write(header_ + "%\r\nG90\r\nG05\r\n");
      begun_ = true;
    }
    if (hole.tool != tool_) {
      tool_ = hole.tool;
      sink_.Write("T" + std::to_string(tool_) + "\r\n");
    }
    sink_.Write("X" + Fixed(hole.x, decimals_) + "Y" + Fixed(hole.y, decimals_) + "\r\n");
  }
  void NotTaken(double, double, double, HoleFate) override {}
  void End() override {
    if (!begun_) sink_.Write(header_ + "%\r\nG90\r\nG05\r\n");
    sink_.Write("M30\r\n");
  }

 private:
  ByteSink& sink_;
  int decimals_;
  std::string header_;  // until the first hole: the tools are told before it
  bool begun_ = false;
  std::uint32_t tool_ = 0;
};

}  // namespace

std::unique_ptr<HoleOutput> ExcellonFile(ByteSink& sink, const HoleListOptions& holes) {
  return std::make_unique<Excellon>(sink, holes.unit && holes.unit->insunits == 1);
}

}  // namespace velunor
