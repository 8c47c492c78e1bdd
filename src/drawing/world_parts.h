#ifndef VELUNOR_DRAWING_WORLD_PARTS_H_
#define VELUNOR_DRAWING_WORLD_PARTS_H_

#include <cstdint>
#include <optional>

#include "csv/hole_sink.h"
#include "drawing/world_scan.h"
#include "reader/dxf_text_reader.h"
#include "reader/parts_in_turn.h"

namespace velunor {

// What the parts of the entities gave, joined in file order.
struct WorldJoined {
  WorldConversion counted;        // circles, omissions, steps
  std::int64_t section_end = -1;  // where the section's ENDSEC stands, once a part met it (-1: the
                                  // text ended in the section)
  std::optional<PolylineBeingRead> polyline;  // being gathered at that ENDSEC
};

// The ENTITIES section of `whole`, from its section_start() in `reader` (a file of `size` bytes),
// split between `split.threads` threads (PartsInTurn): each part scanned on its own, its lines
// made ahead where the sink allows (HoleSink::Ahead) or its holes kept, and taken in turn;
// a part scanned again, straight to `sink`, where its start was guessed wrong, where it kept too
// much, where it failed, or where the steps before it leave it too little room. The pieces of holes
// the parts meet join `loops` in file order. The same result, byte for byte, as one scan.
// `steps`: those taken before the section. Throws what a part threw in its turn.
WorldJoined ScanEntitiesInParts(const WorldScan& whole, DxfTextReader& reader, HoleSink& sink,
                                PieceLoops& loops, std::int64_t size, const Split& split,
                                std::uint64_t steps);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_WORLD_PARTS_H_
