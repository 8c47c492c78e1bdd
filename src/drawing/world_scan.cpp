#include "drawing/world_scan.h"

#include <cassert>
#include <cmath>
#include <exception>
#include <utility>

#include "drawing/circle_placement.h"
#include "drawing/entity_items.h"
#include "drawing/hole_pieces.h"
#include "drawing/placed_walk.h"
#include "drawing/placement.h"
#include "drawing/world_parts.h"
#include "entity/overloaded.h"
#include "text/entity_names.h"
#include "text/kept_bytes.h"

namespace velunor {
namespace {

// A hole list knows a drill mark by the name of its shape.
static_assert(ShapeName(Shape::kPoint) == kPointShape);

// What takes a circle's object coordinates to the world: its extrusion's system, then the
// placement of the reference of `frame` (nullptr: none); neither where it is the identity.
Placement WorldPlacement(const CircleEntity& circle, const PlacedFrame* frame) {
  const bool in_world = IsPlusZ(circle.extrusion);
  const Placement object = in_world ? Placement{} : ObjectToWorld(circle.extrusion);
  if (frame == nullptr) return object;
  return in_world ? frame->placement : Compose(frame->placement, object);
}

}  // namespace

void CountFate(HoleFate fate, WorldConversion& result) {
  if (fate == HoleFate::kWritten) {
    ++result.circles;
  } else if (IsCounted(fate)) {
    result.omitted.Count(fate);
  }
}

WorldScan::WorldScan(DxfTextReader& reader, HoleSink& sink, Placing placing,
                     std::uint64_t most_steps, const Split& split)
    : reader_(reader),
      split_(split),
      drawing_(reader),
      sink_(sink),
      needs_(sink.Needs()),
      placing_(placing),
      entities_(drawing_, {needs_.shapes, needs_.points}, needs_.text),
      blocks_(std::make_shared<BlockTable>(needs_.text)),
      loops_(&entity_loops_),
      walk_(*blocks_, most_steps, result_.omitted) {}

WorldScan::WorldScan(const WorldScan& whole, DxfTextReader& part, HoleSink& sink,
                     std::uint64_t steps, PieceLoops* loops, std::size_t most_kept_bytes)
    : reader_(part),
      drawing_(part),
      sink_(sink),
      needs_(whole.needs_),
      placing_(whole.placing_),
      entities_(drawing_, {needs_.shapes, needs_.points}, needs_.text),
      started_(true),
      blocks_read_(whole.blocks_read_),
      visibility_(whole.visibility_),
      layers_(whole.layers_),
      units_(whole.units_),
      charset_(whole.charset_),
      decoder_(std::make_unique<DrawingTextDecoder>(charset_)),
      placed_layers_(*decoder_),
      blocks_(whole.blocks_),
      loops_(loops),
      most_kept_bytes_(most_kept_bytes),
      walk_(whole.walk_, result_.omitted, steps) {
  if (visibility_) placed_layers_.Consult(layers_);
}

WorldConversion WorldScan::Run() {
  bool more = drawing_.Next();
  while (more && !drawing_.At("EOF")) {
    if (drawing_.At("SECTION") && drawing_.Next() && drawing_.code() == 2) {
      if (NameIs(drawing_.value(), "HEADER") && !ReadHeader()) break;
      if (NameIs(drawing_.value(), "TABLES") && needs_.layer_states && !ReadTables()) break;
      if (NameIs(drawing_.value(), "BLOCKS") && !ReadBlocks()) break;
      if (NameIs(drawing_.value(), "ENTITIES")) {
        if (stops_at_entities_) break;
        result_.found_entities = true;
        StartSink();
        std::int64_t size = 0;
        const bool more = split_.Pays(reader_, size) ? ReadEntitiesInParts(size) : ReadEntities();
        WriteLoopsOfEntities();
        if (!more) break;
      }
    }
    more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
  }
  StartSink();
  const LeftOutAtTheEnd left_out = sink_.Finish();
  result_.circles -= left_out.repeats + left_out.concentric + left_out.unfitted;
  result_.omitted[HoleFate::kRepeated] += left_out.repeats;
  result_.omitted[HoleFate::kConcentric] += left_out.concentric;
  result_.omitted[HoleFate::kUnfitted] += left_out.unfitted;
  result_.omitted.Add(walk_.unwalked());
  result_.steps = walk_.steps();
  return result_;
}

std::uint64_t WorldScan::CirclesPlacedBy(const ReferenceCopies& references) {
  std::uint64_t circles = 0;
  for (const auto& [name, copies] : references.copies()) {
    const std::uint64_t each = walk_.CirclesOf(blocks_->Find(KeyOf(name)));
    circles = SaturatingAdd(circles, SaturatingMultiply(copies, each));
  }
  return circles;
}

WorldConversion WorldScan::Counted() const {
  WorldConversion counted = result_;
  counted.omitted.Add(walk_.unwalked());
  counted.steps = walk_.steps();
  return counted;
}

// Reads the variables that say how the drawing's text is encoded. False when the drawing ended.
bool WorldScan::ReadHeader() {
  const DrawingReader::HeaderVariables variables = drawing_.ReadHeader();
  charset_ = DrawingCharset(variables.acadver, variables.dwgcodepage);
  decoder_ = std::make_unique<DrawingTextDecoder>(charset_);
  placed_layers_.DecodeWith(*decoder_);
  result_.insunits = variables.units.insunits;
  units_ = variables.units;
  return drawing_.At("ENDSEC");
}

// Reads which layers are off or frozen. Where any is, before the blocks are read, every hole's
// layer is read to tell whether it shows. False when the drawing ended.
bool WorldScan::ReadTables() {
  const bool more = layers_.ReadTables(drawing_, *decoder_);
  if (!layers_.empty() && !blocks_read_) {
    visibility_ = true;
    placed_layers_.Consult(layers_);
    needs_.text = true;
    entities_.KeepText();
    blocks_->KeepText();
  }
  return more;
}

// Before the first hole: the unit is known (or the conversion fails, with nothing written), and
// the header is written.
void WorldScan::StartSink() {
  if (!started_) sink_.Start(units_);
  started_ = true;
}

std::string WorldScan::KeyOf(std::string_view block_name) {
  return block_name.empty() ? std::string() : NameKey(decoder_->Decode(block_name));
}

bool WorldScan::ReadBlocks() {
  const bool more = entities_.ReadSection([this] {
    const std::optional<EntityStatus> status = entities_.ReadEntity();
    if (!status) return false;
    Entity& entity = entities_.entity();
    if (const auto* start = std::get_if<BlockStart>(&entity)) {
      KeepLoopsInBlock();
      blocks_->BeginBlock(KeyOf(start->name), start->base_point, status->beyond_range);
    } else if (std::holds_alternative<BlockEnd>(entity)) {
      KeepLoopsInBlock();
      blocks_->EndBlock();
    } else {
      std::string_view block_name;
      if (const auto item = ItemOf(entity, *status, block_name, entities_.kinds())) {
        blocks_->Add(*item, KeyOf(block_name), needs_.text ? &entities_.text() : nullptr);
      } else if (!status->beyond_range) {
        TakePiece(entity, true);
      }
    }
    return true;
  });
  KeepLoopsInBlock();
  blocks_->EndBlock();
  blocks_->Resolve();
  walk_.BlocksRead();
  blocks_read_ = true;
  return more;
}

bool WorldScan::ReadEntities() {
  return entities_.ReadSection([this] { return OnEntity(); });
}

// ReadEntities with the section split between threads, each part of it scanned on its own and
// the parts joined in file order: `size`, the file's.
bool WorldScan::ReadEntitiesInParts(std::int64_t size) {
  polyline_at_start_ = entities_.TakePolyline();
  section_start_ = reader_.offset();
  WorldJoined joined =
      ScanEntitiesInParts(*this, reader_, sink_, *loops_, size, split_, walk_.steps());
  result_.circles += joined.counted.circles;
  result_.omitted.Add(joined.counted.omitted);
  walk_.SetSteps(joined.counted.steps);
  if (joined.section_end < 0) return false;  // the text ended in the section
  reader_.Seek(joined.section_end);
  entities_.GivePolyline(std::move(joined.polyline));
  return drawing_.Next();  // the section's ENDSEC, current as ReadEntities leaves it
}

WorldScan::PartEnd WorldScan::ReadPart(bool known, std::int64_t from, std::int64_t end) {
  PartEnd stop;
  bool more = drawing_.Next();
  if (known) {
    stop.first = from;
  } else {
    more = more && FirstEntityOfPart(end, stop);
  }
  while (more) {
    if (drawing_.code() == 0) {
      const std::int64_t at = drawing_.pair_offset();
      if (stop.first < 0) stop.first = at;
      if (at >= end && !entities_.InPolyline()) {
        stop.landing = at;
        return stop;
      }
    }
    if (drawing_.At("ENDSEC")) {
      stop.section_end = drawing_.pair_offset();
      stop.polyline = entities_.TakePolyline();
      return stop;
    }
    if (drawing_.At("EOF")) return stop;
    more = (OnEntity() && drawing_.code() == 0) || drawing_.NextOfCodeZero();
  }
  return stop;
}

// From a guessed start, pair by pair to the first entity: one of the POLYLINE's own (VERTEX,
// SEQEND) is passed where they are read. A part with none of its own stops at its end.
bool WorldScan::FirstEntityOfPart(std::int64_t end, PartEnd& stop) {
  for (bool more = true; more; more = drawing_.Next()) {
    const std::int64_t at = drawing_.pair_offset();
    if (at >= end) {
      stop.first = stop.landing = at;
      return false;
    }
    if (drawing_.code() != 0) continue;
    if (!needs_.shapes || (!drawing_.At("VERTEX") && !drawing_.At("SEQEND"))) return true;
  }
  return false;
}

// The entity at the current "0" pair, read and placed; whether it was read up to the next one.
bool WorldScan::OnEntity() {
  const std::optional<EntityStatus> status = entities_.ReadEntity();
  if (!status) return false;
  std::string_view block_name;
  std::optional<BlockItem> item =
      ItemOf(entities_.entity(), *status, block_name, entities_.kinds());
  if (!item) {
    // Paper space is left out where entities are placed, as circles are.
    const bool placed = placing_ == Placing::kInTheWorld;
    if (!status->beyond_range && !(placed && status->paper_space)) {
      TakePiece(entities_.entity(), false);
    }
    return true;
  }
  if (placing_ == Placing::kAsWritten) {
    if (!status->paper_space) CountInBlocks(*item, block_name);
    return PlaceAsWritten(*item), true;
  }
  if (status->paper_space) return true;
  if (PlacesBlock(*item)) SetBlock(*item, blocks_->Find(KeyOf(block_name)));
  if (const auto* insert = std::get_if<BlockInsert>(&*item)) {
    PlacedWalk<WorldScan>(walk_, *blocks_, needs_.text ? &placed_layers_ : nullptr, *this)
        .Place(insert->placement, insert->block, entities_.text().layer, entities_.text().handle);
  } else {
    PlaceItem(*item, nullptr, nullptr);
  }
  return true;
}

// Places an entity that is not a block reference, standing in the world (`frame` nullptr) or
// placed by the block reference of `frame`.
void WorldScan::PlaceItem(const BlockItem& item, const PlacedFrame* frame, const ItemText* text) {
  std::visit(Overloaded{
                 [&](const CircleEntity& circle) {
                   if (circle.shape == Shape::kPoint) return WritePoint(circle, frame, text);
                   WriteCircle(circle, frame, text);
                 },
                 [&](const BeyondRangeEntity&) { walk_.LeaveOut(HoleFate::kBeyondRange); },
                 [&](const DotWithWidth& dot) {
                   walk_.LeaveOut(HoleFate::kWithWidth);
                   ShowNotTaken(dot.circle, frame, HoleFate::kWithWidth);
                 },
                 [&](const BlockGraphics& graphics) {
                   walk_.Step();
                   walk_.CountGraphics(graphics.block);
                 },
                 [](const BlockInsert&) { assert(false && "references are followed, not placed"); },
                 [](const DrawnItem&) {},  // an outline's: no scan of holes draws
             },
             item);
}

// As written: a circle as the file writes it, and what is left out counted; references are not
// followed, so the work grows with the text alone, as in the window's scan, and takes no steps.
// A sink that takes no rows is only counted for.
void WorldScan::PlaceAsWritten(const BlockItem& item) {
  if (!needs_.rows) return;
  std::visit(
      Overloaded{
          [&](const CircleEntity& circle) {
            // An ELLIPSE's centre as the file writes it, in world coordinates, and every radius
            // positive, as placed.
            const auto* ellipse = std::get_if<EllipseEntity>(&entities_.entity());
            const Vector3& centre = ellipse != nullptr ? ellipse->centre : circle.centre;
            const PlacedCircle row{centre.x, centre.y, centre.z, std::fabs(circle.radius)};
            WriteHole(row, circle.shape, OwnText());
          },
          [&](const BeyondRangeEntity&) { result_.omitted.Count(HoleFate::kBeyondRange); },
          [&](const DotWithWidth& dot) {
            result_.omitted.Count(HoleFate::kWithWidth);
            const Vector3& c = dot.circle.centre;
            sink_.NotTaken({c.x, c.y, c.z, std::fabs(dot.circle.radius)}, HoleFate::kWithWidth);
          },
          // As written, a reference places nothing and graphics hold no hole to count.
          [](const BlockGraphics&) {},
          [](const BlockInsert&) {},
          [](const DrawnItem&) {},
      },
      item);
}

// As written: the circles that a reference of ENTITIES would place, counted for the report.
void WorldScan::CountInBlocks(const BlockItem& item, std::string_view block_name) {
  const auto* insert = std::get_if<BlockInsert>(&item);
  if (insert == nullptr) return;
  std::uint64_t& in_blocks = result_.omitted[HoleFate::kInBlocks];
  in_blocks = SaturatingAdd(
      in_blocks, walk_.CirclesPlaced(insert->placement, blocks_->Find(KeyOf(block_name))));
}

// Writes a circle placed by the reference of `frame` (nullptr: it stands in the world itself),
// with its text (nullptr: the entity just read).
void WorldScan::WriteCircle(const CircleEntity& circle, const PlacedFrame* frame,
                            const ItemText* text) {
  walk_.Step();
  if (circle.radius == 0) return;  // no circle, as in the flat scan
  const ItemText own = text != nullptr ? *text : OwnText();
  if (frame == nullptr && IsPlusZ(circle.extrusion)) {
    // Written as it stands: the coordinates are world coordinates already.
    const PlacedCircle row{circle.centre.x, circle.centre.y, circle.centre.z,
                           std::fabs(circle.radius)};
    return WriteHole(row, circle.shape, own, frame);
  }
  const CircleInWorld placed =
      PlaceCircle(circle.centre, circle.radius, WorldPlacement(circle, frame));
  if (placed.fate == HoleFate::kEllipse) sink_.NotTaken(placed.circle, HoleFate::kEllipse);
  if (placed.fate != HoleFate::kWritten) return result_.omitted.Count(placed.fate);
  WriteHole(placed.circle, circle.shape, own, frame);
}

// Tells the sink of a round shape it is not sent, placed by the reference of `frame` (nullptr:
// standing in the world), for a picture.
void WorldScan::ShowNotTaken(const CircleEntity& circle, const PlacedFrame* frame, HoleFate why) {
  const Placement whole = WorldPlacement(circle, frame);
  const Vector3 centre = whole.Apply(circle.centre);
  const double radius = Length(whole.ApplyLinear({circle.radius, 0, 0}));
  sink_.NotTaken({centre.x, centre.y, centre.z, radius}, why);
}

// Writes a drill mark placed by the reference of `frame` (nullptr: standing in the world), its
// place in world coordinates already.
void WorldScan::WritePoint(const CircleEntity& point, const PlacedFrame* frame,
                           const ItemText* text) {
  walk_.Step();
  const Vector3 at = frame == nullptr ? point.centre : frame->placement.Apply(point.centre);
  if (!IsFinite(at)) return result_.omitted.Count(HoleFate::kOutOfRange);
  WriteHole({at.x, at.y, at.z, 0}, Shape::kPoint, text != nullptr ? *text : OwnText(), frame);
}

void WorldScan::TakePiece(Entity& entity, bool in_blocks) {
  if (!needs_.shapes || !needs_.rows) return;
  std::optional<HolePiece> piece = PieceOf(entity, needs_.text ? &entities_.text() : nullptr);
  if (!piece) return;
  if (in_blocks) return block_loops_.Add(std::move(*piece));
  if (loops_ != nullptr) return loops_->Add(std::move(*piece));
  kept_piece_bytes_ += sizeof(HolePiece) + piece->between.size() * sizeof(PlanePoint) +
                       piece->layer.size() + piece->handle.size();
  if (kept_piece_bytes_ > most_kept_bytes_) throw KeptTooMuch();
  kept_pieces_.push_back(std::move(*piece));
}

// The holes that the pieces of the block being defined close, kept in it as its circles are.
void WorldScan::KeepLoopsInBlock() {
  for (PieceLoops::Loop& loop : block_loops_.Finish()) {
    EntityText text{std::move(loop.layer), std::move(loop.handles)};
    blocks_->Add(loop.circle, {}, needs_.text ? &text : nullptr);
  }
}

// The holes that the pieces of the entities close, once the section is read: placed as a circle of
// the entities is, or as written.
void WorldScan::WriteLoopsOfEntities() {
  for (const PieceLoops::Loop& loop : entity_loops_.Finish()) {
    const ItemText text{loop.layer, loop.handles};
    if (placing_ == Placing::kInTheWorld) {
      PlaceItem(loop.circle, nullptr, &text);
    } else {
      const Vector3& c = loop.circle.centre;
      WriteHole({c.x, c.y, c.z, loop.circle.radius}, loop.circle.shape, text);
    }
  }
}

// Sends a hole to the sink, with its layer where the sink wants to know it.
void WorldScan::WriteHole(const PlacedCircle& row, Shape shape, const ItemText& own,
                          const PlacedFrame* frame) {
  std::string_view layer;
  std::string handle;
  bool hidden = false;
  if (needs_.text) {
    layer = placed_layers_.LayerIn(own.layer, frame);
    if (!sink_.Wants(layer)) return sink_.NotTaken(row, HoleFate::kLayerLeftOut);
    hidden = visibility_ && placed_layers_.Hidden(layer, frame);
  }
  if (needs_.handles) {
    handle = frame == nullptr ? std::string() : std::string(placed_layers_.Handles(*frame)) + "/";
    handle += decoder_->Decode(own.handle);
  }
  CountFate(sink_.Write({row, ShapeName(shape), layer, handle, hidden}), result_);
}

}  // namespace velunor
