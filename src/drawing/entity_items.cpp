#include "drawing/entity_items.h"

#include <variant>

#include "drawing/hole_pieces.h"
#include "drawing/hole_shapes.h"

namespace velunor {
namespace {

// The cases of ItemOf, one for each kind of Entity.
class ItemOfEntity {
 public:
  ItemOfEntity(const EntityStatus& status, std::string_view& block_name, const EntityKinds& kinds)
      : status_(status), block_name_(block_name), kinds_(kinds) {}

  std::optional<BlockItem> operator()(const CircleEntity& circle) const {
    if (circle.shape == Shape::kPoint && !kinds_.points) return std::nullopt;
    if (status_.beyond_range) return BeyondRangeEntity{};
    if (circle.shape == Shape::kPoint) {
      CircleEntity mark = circle;
      mark.radius = 0;  // whatever a group 40 said
      return mark;
    }
    return circle.radius == 0 ? std::nullopt : std::optional<BlockItem>(circle);
  }
  std::optional<BlockItem> operator()(const InsertEntity& insert) const {
    block_name_ = insert.block_name;
    return status_.beyond_range ? BlockItem(BeyondRangeEntity{})
                                : BlockItem(BlockInsert{insert.placement});
  }
  std::optional<BlockItem> operator()(const GraphicsEntity& graphics) const {
    block_name_ = graphics.block_name;
    return status_.beyond_range ? BlockItem(BeyondRangeEntity{}) : BlockItem(BlockGraphics{});
  }
  std::optional<BlockItem> operator()(ArcEntity& arc) const {
    if (!kinds_.shapes) return std::nullopt;
    ShapeHole hole = HoleOfArc(arc);
    // Only the centre of a full arc is read at all.
    if (hole.kind != ShapeHole::Kind::kNone) {
      if (!ReadArcCircle(arc)) return BeyondRangeEntity{};
      hole.circle = arc.circle;
    }
    return Item(hole);
  }
  std::optional<BlockItem> operator()(const PolylineEntity& polyline) const {
    if (!kinds_.shapes) return std::nullopt;
    return Item(HoleOfPolyline(polyline));
  }
  std::optional<BlockItem> operator()(const EllipseEntity& ellipse) const {
    if (!kinds_.shapes) return std::nullopt;
    return Item(HoleOfEllipse(ellipse));
  }
  // Kinds that place nothing by themselves: a block's bounds, a polyline's vertices and its end
  // (the polyline is whole at its SEQEND), the kinds only an outline draws, and every kind no
  // scan uses.
  std::optional<BlockItem> operator()(const BlockStart&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const BlockEnd&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const VertexEntity&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const SequenceEnd&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const OtherEntity&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const LineEntity&) const { return std::nullopt; }
  std::optional<BlockItem> operator()(const SplineEntity& spline) const {
    if (!kinds_.shapes) return std::nullopt;
    return Item(HoleOfSpline(spline));
  }
  std::optional<BlockItem> operator()(const TextEntity&) const { return std::nullopt; }

 private:
  // What a hole shape other than CIRCLE places: its circle, a dot that is counted, or nothing.
  std::optional<BlockItem> Item(const ShapeHole& hole) const {
    if (hole.kind == ShapeHole::Kind::kNone) return std::nullopt;
    if (status_.beyond_range) return BeyondRangeEntity{};
    if (hole.kind == ShapeHole::Kind::kWithWidth) return DotWithWidth{hole.circle};
    return hole.circle;
  }

  const EntityStatus& status_;
  std::string_view& block_name_;
  const EntityKinds& kinds_;
};

}  // namespace

std::optional<BlockItem> ItemOf(Entity& entity, const EntityStatus& status,
                                std::string_view& block_name, const EntityKinds& kinds) {
  return std::visit(ItemOfEntity(status, block_name, kinds), entity);
}

void SetBlock(BlockItem& item, BlockId block) {
  if (auto* insert = std::get_if<BlockInsert>(&item)) insert->block = block;
  if (auto* graphics = std::get_if<BlockGraphics>(&item)) graphics->block = block;
}

}  // namespace velunor
