#include "drawing/outline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "drawing/block_table.h"
#include "drawing/circle_placement.h"
#include "drawing/drawing_reader.h"
#include "drawing/entity_items.h"
#include "drawing/entity_stream.h"
#include "drawing/layer_states.h"
#include "drawing/outline_entity.h"
#include "drawing/placed_layers.h"
#include "drawing/placed_walk.h"
#include "drawing/reference_walk.h"
#include "text/drawing_text.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

class OutlineScan {
 public:
  OutlineScan(DxfTextReader& reader, const OutlineLimits& limits, const EntityKinds* marks)
      : drawing_(reader),
        limits_(limits),
        marks_(marks != nullptr),
        hole_kinds_(marks != nullptr ? *marks : EntityKinds{}),
        entities_(drawing_, {hole_kinds_.shapes, hole_kinds_.points, true}, true),
        walk_(blocks_, limits.most_steps, omitted_) {}

  Outline Run() {
    bool more = drawing_.Next();
    while (more && !drawing_.At("EOF") && !Done()) {
      if (drawing_.At("SECTION") && drawing_.Next() && drawing_.code() == 2) {
        if (NameIs(drawing_.value(), "HEADER") && !ReadHeader()) break;
        if (NameIs(drawing_.value(), "TABLES") && !ReadTables()) break;
        if (NameIs(drawing_.value(), "BLOCKS") && !ReadBlocks()) break;
        if (NameIs(drawing_.value(), "ENTITIES") && !ReadEntities()) break;
      }
      more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
    }
    return std::move(outline_);
  }

  // What the walk of a reference places: each entity, in the frame of the copy that places it.
  void Place(const BlockItem& item, const PlacedFrame& frame, const ItemText& text) {
    walk_.Step();
    if (const auto* drawn = std::get_if<DrawnItem>(&item)) {
      if (Shows(text.layer, &frame)) Emit(kept_[drawn->index], &frame.placement);
    } else if (const auto* circle = std::get_if<CircleEntity>(&item); circle && marks_) {
      Mark(*circle, frame.placement);
    }
  }
  // Whether the picture holds all it may: the rest of the drawing is not read, for a picture of a
  // huge drawing takes no longer than one of the limit.
  bool Done() const { return Full() && !MarksWanted(); }

 private:
  bool Full() const { return !limits_.whole_extent && outline_.segments >= limits_.most_segments; }
  // Something is left out of the drawing's box: it says so.
  void CutExtent() {
    outline_.cut = true;
    outline_.extent_cut = true;
  }
  // Whether references may still place marks: blocks hold holes, and there is room for them.
  bool MarksWanted() const {
    return marks_ && holes_in_blocks_ &&
           outline_.circles_in_blocks.size() < limits_.most_circles_in_blocks;
  }

  bool ReadHeader() {
    const DrawingReader::HeaderVariables header = drawing_.ReadHeader();
    decoder_ =
        std::make_unique<DrawingTextDecoder>(DrawingCharset(header.acadver, header.dwgcodepage));
    placed_layers_.DecodeWith(*decoder_);
    return drawing_.At("ENDSEC");
  }

  bool ReadTables() {
    const bool more = layers_.ReadTables(drawing_, *decoder_);
    placed_layers_.Consult(layers_);
    return more;
  }

  std::string KeyOf(std::string_view block_name) {
    return block_name.empty() ? std::string() : NameKey(decoder_->Decode(block_name));
  }

  // Keeps each block's entities: what they draw, and the holes and references of the scan whose
  // circles in blocks are marked, as that scan keeps them.
  bool ReadBlocks() {
    const bool more = entities_.ReadSection([this] {
      const std::optional<EntityStatus> status = entities_.ReadEntity();
      if (!status) return false;
      Entity& entity = entities_.entity();
      if (const auto* start = std::get_if<BlockStart>(&entity)) {
        blocks_.BeginBlock(KeyOf(start->name), start->base_point, status->beyond_range);
      } else if (std::holds_alternative<BlockEnd>(entity)) {
        blocks_.EndBlock();
      } else {
        KeepInBlock(entity, *status);
      }
      return true;
    });
    blocks_.EndBlock();
    blocks_.Resolve();
    walk_.BlocksRead();
    return more;
  }

  void KeepInBlock(Entity& entity, const EntityStatus& status) {
    std::string_view block_name;
    if (const auto item = ItemOf(entity, status, block_name, hole_kinds_)) {
      blocks_.Add(*item, KeyOf(block_name), &entities_.text());
      holes_in_blocks_ |= std::holds_alternative<CircleEntity>(*item);
    }
    if (status.beyond_range || std::holds_alternative<InsertEntity>(entity)) return;
    if (status.cut) CutExtent();
    Drawn drawn = DrawnBy(entity);
    if (drawn.empty() || !Keeps(drawn)) return;
    blocks_.Add(DrawnItem{static_cast<std::uint32_t>(kept_.size())}, {}, &entities_.text());
    kept_.push_back(std::move(drawn));
  }

  // Whether there is room for what an entity draws in a block: blocks keep no more than a picture
  // draws, so a drawing of millions of circles in blocks takes no more memory for its outline than
  // one of millions drawn.
  bool Keeps(const Drawn& drawn) {
    std::uint64_t segments = 0;
    for (const Stroke& stroke : drawn.strokes)
      segments += stroke.size() > 1 ? stroke.size() - 1 : 0;
    const std::uint64_t texts = drawn.text ? 1 : 0;
    if (kept_segments_ + segments > limits_.most_segments) {
      CutExtent();
      return false;
    }
    if (kept_texts_ + texts > limits_.most_texts) {
      outline_.cut = true;
      return false;
    }
    kept_segments_ += segments;
    kept_texts_ += texts;
    return true;
  }

  bool ReadEntities() {
    bool more = drawing_.Next();
    while (more && !Done()) {
      if (drawing_.At("ENDSEC")) return true;
      if (drawing_.At("EOF")) return false;
      // Once the picture is full, only references are read, for the marks they place.
      if (Full() && !std::holds_alternative<InsertEntity>(EntityNamed(drawing_.value()))) {
        more = drawing_.NextOfCodeZero();
        continue;
      }
      more = (OnEntity() && drawing_.code() == 0) || drawing_.NextOfCodeZero();
    }
    return more;
  }

  bool OnEntity() {
    const std::optional<EntityStatus> status = entities_.ReadEntity();
    if (!status) return false;
    if (status->paper_space || status->beyond_range) return true;
    if (status->cut) CutExtent();
    Entity& entity = entities_.entity();
    if (const auto* insert = std::get_if<InsertEntity>(&entity)) {
      PlaceReference(*insert);
    } else if (!Full() && Shows(entities_.text().layer, nullptr)) {
      Emit(DrawnBy(entity), nullptr);
    }
    return true;
  }

  void PlaceReference(const InsertEntity& insert) {
    if (walk_ended_) return;
    try {
      PlacedWalk<OutlineScan>(walk_, blocks_, &placed_layers_, *this)
          .Place(insert.placement, blocks_.Find(KeyOf(insert.block_name)), entities_.text().layer,
                 entities_.text().handle);
    } catch (const TooManyPlacements&) {
      // The rest of the references are not drawn: the walk stopped midway.
      walk_ended_ = true;
      CutExtent();
    }
  }

  // Whether an entity on `layer` (as written) shows, inside the block of `frame` (none: in the
  // world).
  bool Shows(std::string_view layer, const PlacedFrame* frame) {
    if (frame != nullptr && frame->hides_all) return false;
    if (layers_.empty()) return true;
    return !placed_layers_.Hidden(placed_layers_.LayerIn(layer, frame), frame);
  }

  void Emit(const Drawn& drawn, const Placement* placement) {
    for (const Stroke& stroke : drawn.strokes) Emit(stroke, placement);
    if (drawn.text) EmitText(*drawn.text, placement);
  }

  void Emit(const Stroke& stroke, const Placement* placement) {
    if (stroke.size() < 2) return;
    const std::uint64_t segments = stroke.size() - 1;
    const bool room = outline_.segments + segments <= limits_.most_segments;
    if (!room && !limits_.whole_extent) {
      outline_.cut = true;
      return;
    }
    for (const Vector3& point : stroke) {
      const Vector3 p = placement != nullptr ? placement->Apply(point) : point;
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    }
    if (limits_.whole_extent) TakeInExtent(stroke, placement);
    if (!room) {
      outline_.cut = true;
      return;
    }
    for (const Vector3& point : stroke) {
      const Vector3 p = placement != nullptr ? placement->Apply(point) : point;
      outline_.points.push_back({p.x, p.y});
    }
    outline_.ends.push_back(static_cast<std::uint32_t>(outline_.points.size()));
    outline_.segments += segments;
  }

  void TakeInExtent(const Stroke& stroke, const Placement* placement) {
    for (const Vector3& point : stroke) {
      const Vector3 p = placement != nullptr ? placement->Apply(point) : point;
      if (!outline_.extent) outline_.extent = Outline::Box{p.x, p.x, p.y, p.y};
      Outline::Box& box = *outline_.extent;
      box.min_x = std::min(box.min_x, p.x), box.max_x = std::max(box.max_x, p.x);
      box.min_y = std::min(box.min_y, p.y), box.max_y = std::max(box.max_y, p.y);
    }
  }

  void EmitText(const Drawn::Text& text, const Placement* placement) {
    if (text.text.empty() || outline_.texts.size() >= limits_.most_texts) {
      outline_.cut |= !text.text.empty();
      return;
    }
    Vector3 at = text.at;
    double height = text.height, degrees = text.degrees;
    if (placement != nullptr) {
      at = placement->Apply(text.at);
      const Vector3 up = placement->ApplyLinear({0, text.height, 0});
      const Vector3 across = placement->ApplyLinear({1, 0, 0});
      height = std::hypot(up.x, up.y);
      degrees += std::atan2(across.y, across.x) * 180 / kPi;
    }
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !(height > 0)) return;
    outline_.texts.push_back(
        {{at.x, at.y}, height, degrees, WithSpecialCharacters(decoder_->Decode(text.text))});
  }

  // Marks a circle that a reference places, where the world scan would write it.
  void Mark(const CircleEntity& circle, const Placement& placement) {
    if (outline_.circles_in_blocks.size() >= limits_.most_circles_in_blocks) return;
    if (circle.shape == Shape::kPoint) {  // a drill mark's place is in world coordinates already
      const Vector3 at = placement.Apply(circle.centre);
      if (IsFinite(at)) outline_.circles_in_blocks.push_back({{at.x, at.y}, 0});
      return;
    }
    const bool in_world = IsPlusZ(circle.extrusion);
    const Placement whole =
        in_world ? placement : Compose(placement, ObjectToWorld(circle.extrusion));
    const CircleInWorld placed = PlaceCircle(circle.centre, circle.radius, whole);
    if (placed.fate == HoleFate::kOutOfRange) return;
    outline_.circles_in_blocks.push_back({{placed.circle.x, placed.circle.y}, 2 * placed.circle.r});
  }

  DrawingReader drawing_;
  OutlineLimits limits_;
  const bool marks_;              // the circles of blocks are marked
  const EntityKinds hole_kinds_;  // of the scan whose circles in blocks are marked
  std::unique_ptr<DrawingTextDecoder> decoder_ = std::make_unique<DrawingTextDecoder>();
  PlacedLayers placed_layers_{*decoder_};
  LayerStates layers_;
  EntityStream entities_;
  BlockTable blocks_{true};
  std::vector<Drawn> kept_;  // what the entities of blocks draw, by DrawnItem::index
  OmissionCounts omitted_;   // by the walk: not reported, the scan of holes counts it
  ReferenceWalk walk_;
  bool walk_ended_ = false;
  bool holes_in_blocks_ = false;     // the blocks hold holes of the scan whose marks are placed
  std::uint64_t kept_segments_ = 0;  // in blocks
  std::uint64_t kept_texts_ = 0;     // in blocks
  Outline outline_;
};

}  // namespace

Outline ReadOutline(DxfTextReader& reader, const OutlineLimits& limits,
                    const EntityKinds* circles_in_blocks) {
  return OutlineScan(reader, limits, circles_in_blocks).Run();
}

}  // namespace velunor
