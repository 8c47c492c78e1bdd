#ifndef VELUNOR_DRAWING_WORLD_SCAN_H_
#define VELUNOR_DRAWING_WORLD_SCAN_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/hole_sink.h"
#include "drawing/block_table.h"
#include "drawing/drawing_reader.h"
#include "drawing/entity_stream.h"
#include "drawing/layer_states.h"
#include "drawing/omissions.h"
#include "drawing/piece_loops.h"
#include "drawing/placed_layers.h"
#include "drawing/reference_walk.h"
#include "entity/reference_copies.h"
#include "reader/dxf_text_reader.h"
#include "reader/parts_in_turn.h"
#include "text/drawing_text.h"

namespace velunor {

struct WorldConversion {
  std::uint64_t circles = 0;
  std::uint64_t steps = 0;  // circles placed and references visited, toward the limit
  OmissionCounts omitted;
  bool found_entities = false;  // whether the drawing has an ENTITIES section
  int insunits = 0;             // the drawing's unit: $INSUNITS, 0 when it states none
};

// Counts what became of a hole sent to a sink.
void CountFate(HoleFate fate, WorldConversion& result);

// How a scan places what the ENTITIES section holds.
enum class Placing : std::uint8_t {
  kInTheWorld,  // through block references, in world coordinates (--world)
  kAsWritten,   // as the file writes it: references are counted, not followed
};

// The structured scan of a drawing: HEADER, TABLES and BLOCKS first, then the entities, each
// circle or hole found sent to one HoleSink (the circles' CSV, a hole list, or a count), placed as
// `placing` says. See WriteWorldCirclesAsCsv and WriteHoleListAsCsv for what it sends.
class WorldScan {
 public:
  WorldScan(DxfTextReader& reader, HoleSink& sink, Placing placing, std::uint64_t most_steps,
            const Split& split = {});
  // A scan of its own for a part of the ENTITIES section, on another thread, once `whole` has
  // read what stands before it: the same blocks, layers and charset; its walk's steps start at
  // `steps`. It sends to `sink`, never to that of `whole`.
  // Its pieces of holes go to `loops` (the whole's, joined in turn), or where that is nullptr are
  // kept (TakeKeptPieces) until the part's turn.
  WorldScan(const WorldScan& whole, DxfTextReader& part, HoleSink& sink, std::uint64_t steps,
            PieceLoops* loops, std::size_t most_kept_bytes = SIZE_MAX);

  WorldConversion Run();
  // From now on, Run stops where the ENTITIES section begins: the blocks are read, no entity.
  void StopAtEntities() { stops_at_entities_ = true; }
  // Once the blocks are read: the circles that `references` (met in the entities) place, through
  // every level, as the count of circles in blocks counts them.
  std::uint64_t CirclesPlacedBy(const ReferenceCopies& references);

  // Where the scan of a part of the ENTITIES section stopped: at its landing (the first entity
  // at or behind the part's end, no POLYLINE being gathered), at the section's ENDSEC, or where
  // the text ended (both -1); and where it began.
  struct PartEnd {
    std::int64_t first = -1;  // the part's first entity, the start where it was `known`
    std::int64_t landing = -1;
    std::int64_t section_end = -1;
    std::optional<PolylineBeingRead> polyline;  // gathered when the section ended
  };
  // Reads the entities of a part, as the whole scan reads them, from the pair at the reader's
  // position: `known`, a true start of the section's reading; otherwise a guess, from which the
  // first entity is looked for. Stops at the first entity at or after `end`.
  PartEnd ReadPart(bool known, std::int64_t from, std::int64_t end);

  std::uint64_t most_steps() const { return walk_.most_steps(); }
  std::int64_t section_start() const { return section_start_; }
  // The POLYLINE being gathered where the section begins (one left open in a section before).
  const std::optional<PolylineBeingRead>& polyline_at_start() const { return polyline_at_start_; }
  void GivePolyline(std::optional<PolylineBeingRead> polyline) {
    entities_.GivePolyline(std::move(polyline));
  }
  // What the scan has counted so far, with what the blocks it did not walk leave out.
  WorldConversion Counted() const;
  // The pieces of holes a part kept, in file order.
  std::vector<HolePiece> TakeKeptPieces() { return std::move(kept_pieces_); }

  // What the walk of a reference places: every entity that is not a reference, in the frame of
  // the copy that places it. The walk goes to its end.
  void Place(const BlockItem& item, const PlacedFrame& frame, const ItemText& text) {
    PlaceItem(item, &frame, &text);
  }
  bool Done() const { return false; }

 private:
  bool ReadHeader();
  bool ReadTables();
  void StartSink();
  std::string KeyOf(std::string_view block_name);
  bool ReadBlocks();
  bool ReadEntities();
  bool ReadEntitiesInParts(std::int64_t size);
  bool FirstEntityOfPart(std::int64_t end, PartEnd& stop);
  bool OnEntity();
  void PlaceItem(const BlockItem& item, const PlacedFrame* frame, const ItemText* text);
  void PlaceAsWritten(const BlockItem& item);
  void CountInBlocks(const BlockItem& item, std::string_view block_name);
  ItemText OwnText() const { return {entities_.text().layer, entities_.text().handle}; }
  void WriteCircle(const CircleEntity& circle, const PlacedFrame* frame, const ItemText* text);
  void ShowNotTaken(const CircleEntity& circle, const PlacedFrame* frame, HoleFate why);
  void WritePoint(const CircleEntity& point, const PlacedFrame* frame, const ItemText* text);
  void WriteHole(const PlacedCircle& row, Shape shape, const ItemText& own,
                 const PlacedFrame* frame = nullptr);
  // A piece of a hole read in BLOCKS or ENTITIES, and the holes of the loops they close.
  void TakePiece(Entity& entity, bool in_blocks);
  void KeepLoopsInBlock();
  void WriteLoopsOfEntities();

  WorldConversion result_;
  DxfTextReader& reader_;
  Split split_;  // for the ENTITIES of a large file
  DrawingReader drawing_;
  HoleSink& sink_;
  HoleScanNeeds needs_;  // of the sink; text where layers hide
  const Placing placing_;
  EntityStream entities_;
  bool started_ = false;  // the sink knows the drawing's unit
  bool stops_at_entities_ = false;
  bool blocks_read_ = false;
  bool visibility_ = false;  // some layers are off or frozen: each hole's is looked up
  LayerStates layers_;
  DrawingUnits units_;             // as the HEADER states them
  std::string charset_ = "CP932";  // as HEADER says
  std::unique_ptr<DrawingTextDecoder> decoder_ = std::make_unique<DrawingTextDecoder>(charset_);
  PlacedLayers placed_layers_{*decoder_};  // the layers of what references place
  std::shared_ptr<BlockTable> blocks_;     // shared with the scans of the parts, which only read it
  PieceLoops block_loops_;                 // of the block being defined
  PieceLoops entity_loops_;                // of the ENTITIES section
  PieceLoops* loops_;  // where the pieces of the entities go: entity_loops_, or the whole's
  std::vector<HolePiece> kept_pieces_;  // of a part, until its turn, where loops_ is nullptr
  std::size_t kept_piece_bytes_ = 0;
  std::size_t most_kept_bytes_ = SIZE_MAX;
  std::optional<PolylineBeingRead> polyline_at_start_;  // of the section being split
  std::int64_t section_start_ = -1;                     // where its reading begins
  ReferenceWalk walk_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_WORLD_SCAN_H_
