/*
 * Runs a WorldScan over the drawing with a sink and a placing chosen for the result wanted: CSV
 * rows, a hole list or a bare count. The scan does the reading and placing, and the sink decides
 * what becomes of each hole. The counts use the as-written placing, which totals what references
 * would place without following them.
 */
#include "drawing/world_circles.h"

#include "drawing/world_scan.h"

namespace velunor {
namespace {

// A sink that takes no rows: the scan only counts what references would place.
class CountsOnly final : public HoleSink {
 public:
  HoleScanNeeds Needs() const override {
    HoleScanNeeds needs;
    // Without rows the scan skips circles and pieces of holes, yet still adds up the circles of
    // each reference under kInBlocks.
    needs.rows = false;
    return needs;
  }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view) const override { return false; }
  HoleFate Write(const FoundHole&) override { return HoleFate::kKept; }
  LeftOutAtTheEnd Finish() override { return {}; }
};

}  // namespace

WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                       std::string_view header, std::uint64_t most_steps,
                                       WrittenRows* rows, const Split& split,
                                       const CircleFormat* format) {
  CsvWriter csv(sink, separator, header, format);
  if (rows == nullptr) {
    CircleRows circles(csv);
    return WorldScan(reader, circles, Placing::kInTheWorld, most_steps, split).Run();
  }
  RecordedCircles recorded(csv, *rows);
  CircleRows circles(csv, recorded);
  return WorldScan(reader, circles, Placing::kInTheWorld, most_steps, split).Run();
}

WorldConversion WriteHoleListAsCsv(DxfTextReader& reader, HoleSink& holes, bool world,
                                   std::uint64_t most_steps, const Split& split) {
  const Placing placing = world ? Placing::kInTheWorld : Placing::kAsWritten;
  return WorldScan(reader, holes, placing, most_steps, split).Run();
}

std::uint64_t CountCirclesInBlocks(DxfTextReader& reader, const Split& split) {
  CountsOnly counts;
  return WorldScan(reader, counts, Placing::kAsWritten, kMostPlacements, split)
      .Run()
      .omitted[HoleFate::kInBlocks];
}

std::uint64_t CountCirclesInBlocks(DxfTextReader& reader, const ReferenceCopies& references) {
  CountsOnly counts;
  WorldScan scan(reader, counts, Placing::kAsWritten, kMostPlacements);
  // Set before Run, so that the scan ends at ENTITIES with the blocks resolved. CirclesPlacedBy
  // then looks up each name in them: 3 copies of a block of 4 circles add 12.
  scan.StopAtEntities();
  scan.Run();
  return scan.CirclesPlacedBy(references);
}

}  // namespace velunor
