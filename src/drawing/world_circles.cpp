#include "drawing/world_circles.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "csv/csv_writer.h"
#include "csv/hole_sink.h"
#include "drawing/block_table.h"
#include "drawing/drawing_reader.h"
#include "drawing/entity_items.h"
#include "drawing/entity_stream.h"
#include "drawing/layer_states.h"
#include "drawing/placement.h"
#include "drawing/reference_texts.h"
#include "drawing/reference_walk.h"
#include "entity/overloaded.h"
#include "text/drawing_text.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// A hole list knows a drill mark by the name of its shape.
static_assert(ShapeName(Shape::kPoint) == kPointShape);

// Two lengths, or a product and zero, that agree within this relative amount count as equal.
constexpr double kCircleTolerance = 1e-9;

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Scaled(const Vector3& v, double factor) {
  return {v.x * factor, v.y * factor, v.z * factor};
}

// Whether `a` and `b`, of the lengths given, are perpendicular within the tolerance. On the unit
// vectors where the product of the lengths would leave the range of doubles.
bool ArePerpendicular(const Vector3& a, const Vector3& b, double length_a, double length_b) {
  const double product = length_a * length_b;
  if (product >= 0x1p-900 && product <= 0x1p900) {
    return std::fabs(Dot(a, b)) <= kCircleTolerance * product;
  }
  return std::fabs(Dot(Scaled(a, 1 / length_a), Scaled(b, 1 / length_b))) <= kCircleTolerance;
}

class WorldScan {
 public:
  // Writes circles to `csv` (none: sends holes to `holes`).
  WorldScan(DxfTextReader& reader, CsvWriter* csv, HoleSink* holes, bool world,
            std::uint64_t most_steps)
      : drawing_(reader),
        needs_(holes != nullptr ? holes->Needs() : HoleScanNeeds{}),
        world_(world),
        entities_(drawing_, needs_.shapes, needs_.points, needs_.text),
        csv_(csv),
        holes_(holes),
        blocks_(needs_.text),
        walk_(blocks_, most_steps, result_.omitted) {}

  WorldConversion Run() {
    if (csv_ != nullptr) csv_->WriteHeader();
    bool more = drawing_.Next();
    while (more && !drawing_.At("EOF")) {
      if (drawing_.At("SECTION") && drawing_.Next() && drawing_.code() == 2) {
        if (NameIs(drawing_.value(), "HEADER") && !ReadHeader()) break;
        if (NameIs(drawing_.value(), "TABLES") && holes_ != nullptr && !ReadTables()) break;
        if (NameIs(drawing_.value(), "BLOCKS") && !ReadBlocks()) break;
        if (NameIs(drawing_.value(), "ENTITIES")) {
          result_.found_entities = true;
          StartHoleList();
          if (!ReadEntities()) break;
        }
      }
      more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
    }
    StartHoleList();
    if (holes_ != nullptr) {
      const std::uint64_t repeats = holes_->Finish();
      result_.circles -= repeats;
      result_.omitted[Omission::kRepeated] += repeats;
    }
    result_.omitted.Add(walk_.unwalked());
    result_.steps = walk_.steps();
    return result_;
  }

 private:
  struct Frame {
    BlockId block;
    std::size_t at;            // the place of the entity being placed, in the block table
    std::uint64_t copy = 0;    // of the array reference at `at`, the next to place
    std::uint64_t copies = 0;  // of the array reference at `at`, once it is followed
    Placement placement;
    ReferenceTexts::Level texts;  // the layer and the handle path of the reference, in texts_
    bool hides_all = false;       // the reference, or one that placed it, is on a frozen layer
  };

  // Reads the variables that say how the drawing's text is encoded. False when the drawing ended.
  bool ReadHeader() {
    const DrawingReader::HeaderVariables variables = drawing_.ReadHeader();
    decoder_ = std::make_unique<DrawingTextDecoder>(
        DrawingCharset(variables.acadver, variables.dwgcodepage));
    result_.insunits = variables.units.insunits;
    units_ = variables.units;
    return drawing_.At("ENDSEC");
  }

  // Reads which layers are off or frozen. Where any is, before the blocks are read, every hole's
  // layer is read to tell whether it shows. False when the drawing ended.
  bool ReadTables() {
    const bool more = layers_.ReadTables(drawing_, *decoder_);
    if (!layers_.empty() && !blocks_read_) {
      visibility_ = true;
      needs_.text = true;
      entities_.KeepText();
      blocks_.KeepText();
    }
    return more;
  }

  // Before the first hole: the unit is known (or the conversion fails, with nothing written), and
  // the header is written.
  void StartHoleList() {
    if (holes_ != nullptr && !started_) holes_->Start(units_);
    started_ = true;
  }

  std::string KeyOf(std::string_view block_name) {
    return block_name.empty() ? std::string() : NameKey(decoder_->Decode(block_name));
  }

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
        std::string_view block_name;
        if (const auto item = ItemOf(entity, *status, block_name)) {
          blocks_.Add(*item, KeyOf(block_name), needs_.text ? &entities_.text() : nullptr);
        }
      }
      return true;
    });
    blocks_.EndBlock();
    blocks_.Resolve();
    walk_.BlocksRead();
    blocks_read_ = true;
    return more;
  }

  bool ReadEntities() {
    return entities_.ReadSection([this] {
      const std::optional<EntityStatus> status = entities_.ReadEntity();
      if (!status) return false;
      std::string_view block_name;
      std::optional<BlockItem> item = ItemOf(entities_.entity(), *status, block_name);
      if (!item) return true;
      if (!world_) {
        if (!status->paper_space) CountInBlocks(*item, block_name);
        return PlaceAsWritten(*item), true;
      }
      if (status->paper_space) return true;
      if (PlacesBlock(*item)) SetBlock(*item, blocks_.Find(KeyOf(block_name)));
      if (const auto* insert = std::get_if<BlockInsert>(&*item)) {
        PlaceReference(insert->placement, insert->block);
      } else {
        Place(*item, nullptr, nullptr);
      }
      return true;
    });
  }

  // Places an entity that is not a block reference, standing in the world (`frame` nullptr) or
  // placed by the block reference of `frame`.
  void Place(const BlockItem& item, const Frame* frame, const ItemText* text) {
    std::visit(
        Overloaded{
            [&](const CircleEntity& circle) {
              if (circle.shape == Shape::kPoint) return WritePoint(circle, frame, text);
              WriteCircle(circle, frame, text);
            },
            [&](const BeyondRangeEntity&) { walk_.LeaveOut(Omission::kBeyondRange); },
            [&](const DotWithWidth& dot) {
              walk_.LeaveOut(Omission::kWithWidth);
              ShowNotTaken(dot.circle, frame, NotTakenWhy::kWidth);
            },
            [&](const BlockGraphics& graphics) {
              walk_.Step();
              walk_.CountGraphics(graphics.block);
            },
            [](const BlockInsert&) { assert(false && "references are followed, not placed"); },
        },
        item);
  }

  // Without `world`: a circle as written, and what is left out counted; references are not
  // followed, so the work grows with the text alone, as in the window's scan, and takes no steps.
  // Without a hole list, only counts.
  void PlaceAsWritten(const BlockItem& item) {
    if (holes_ == nullptr) return;
    std::visit(
        Overloaded{
            [&](const CircleEntity& circle) {
              // An ELLIPSE's centre as the file writes it, in world coordinates, and every
              // radius positive, as placed.
              const auto* ellipse = std::get_if<EllipseEntity>(&entities_.entity());
              const Vector3& centre = ellipse != nullptr ? ellipse->centre : circle.centre;
              const CircleRow row{centre.x, centre.y, centre.z, std::fabs(circle.radius)};
              WriteHole(row, circle.shape, OwnText());
            },
            [&](const BeyondRangeEntity&) { result_.omitted.Count(Omission::kBeyondRange); },
            [&](const DotWithWidth& dot) {
              result_.omitted.Count(Omission::kWithWidth);
              const Vector3& c = dot.circle.centre;
              holes_->NotTaken({c.x, c.y, c.z, std::fabs(dot.circle.radius)}, NotTakenWhy::kWidth);
            },
            // As written, a reference places nothing and graphics hold no hole to count.
            [](const BlockGraphics&) {},
            [](const BlockInsert&) {},
        },
        item);
  }

  // Without `world`: the circles that a reference of ENTITIES would place, counted for the report.
  void CountInBlocks(const BlockItem& item, std::string_view block_name) {
    const auto* insert = std::get_if<BlockInsert>(&item);
    if (insert == nullptr) return;
    std::uint64_t& in_blocks = result_.omitted[Omission::kInBlocks];
    in_blocks = SaturatingAdd(
        in_blocks, walk_.CirclesPlaced(insert->placement, blocks_.Find(KeyOf(block_name))));
  }

  // The text of the entity just read, standing in ENTITIES.
  ItemText OwnText() const { return {entities_.text().layer, entities_.text().handle}; }

  // Places every copy of a reference of the ENTITIES section to `block`, and what the block holds
  // in turn, depth first with a stack of its own.
  void PlaceReference(const ArrayReference& placement, BlockId block) {
    std::uint64_t copies = 0;
    if (!walk_.Follow(placement, block, copies)) return;
    // Where the count of what the reference places passes the limit, nothing of it is written.
    walk_.CheckRoom(block, copies);
    std::vector<Frame> stack;
    for (std::uint64_t copy = 0; copy < copies; ++copy) {
      walk_.Step();
      stack.push_back({block,
                       blocks_.First(block),
                       0,
                       0,
                       walk_.CopyPlacement(placement, block, copy, nullptr),
                       {}});
      if (needs_.text) {
        const std::string layer = decoder_->Decode(entities_.text().layer);
        stack.back().texts = texts_.EnterWorld(layer, decoder_->Decode(entities_.text().handle));
        stack.back().hides_all = visibility_ && layers_.Frozen(layer);
      }
      walk_.Enter(block);
      PlaceFrames(stack);
    }
  }

  void PlaceFrames(std::vector<Frame>& stack) {
    BlockItem item;
    ItemText text;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.at == blocks_.End(frame.block)) {
        walk_.Leave(frame.block);
        stack.pop_back();
        continue;
      }
      const std::size_t next = blocks_.Next(frame.at, item, &text);
      const auto* insert = std::get_if<BlockInsert>(&item);
      std::uint64_t copies = 0;
      if (insert == nullptr) {
        Place(item, &frame, &text);
      } else if (frame.copy > 0 || walk_.Follow(insert->placement, insert->block, copies)) {
        if (frame.copy == 0) frame.copies = copies;
        if (frame.copy < frame.copies) {
          walk_.Step();
          Placement child =
              walk_.CopyPlacement(insert->placement, insert->block, frame.copy++, &frame.placement);
          walk_.Enter(insert->block);
          Frame inner{insert->block, blocks_.First(insert->block), 0, 0, child, {}};
          if (needs_.text) {
            inner.texts = texts_.Enter(frame.texts, decoder_->Decode(text.layer),
                                       decoder_->Decode(text.handle));
            inner.hides_all =
                frame.hides_all || (visibility_ && layers_.Frozen(LayerIn(text.layer, &frame)));
          }
          stack.push_back(inner);  // `frame` is not used after this
          continue;
        }
      }
      frame.copy = 0;
      frame.at = next;
    }
  }

  // The layer of an entity on `layer` inside the block of `frame` (none: in the world): one on
  // layer "0" takes the layer of the reference that placed the block.
  std::string_view LayerIn(std::string_view layer, const Frame* frame) {
    if (frame != nullptr && TakesReferenceLayer(layer)) return texts_.Layer(frame->texts);
    own_layer_ = decoder_->Decode(layer);
    return own_layer_;
  }

  // Writes a circle placed by the reference of `frame` (nullptr: it stands in the world itself),
  // with its text (nullptr: the entity just read).
  void WriteCircle(const CircleEntity& circle, const Frame* frame, const ItemText* text) {
    walk_.Step();
    if (circle.radius == 0) return;  // no circle, as in the flat scan
    const ItemText own = text != nullptr ? *text : OwnText();
    if (frame == nullptr && IsPlusZ(circle.extrusion)) {
      // Written as it stands: the coordinates are world coordinates already.
      const CircleRow row{circle.centre.x, circle.centre.y, circle.centre.z,
                          std::fabs(circle.radius)};
      return holes_ != nullptr ? WriteHole(row, circle.shape, own, frame) : Write(row);
    }
    const Placement whole = WorldPlacement(circle, frame);
    const Vector3 centre = whole.Apply(circle.centre);
    const Vector3 a = whole.ApplyLinear({circle.radius, 0, 0});
    const Vector3 b = whole.ApplyLinear({0, circle.radius, 0});
    const double radius = Length(a);
    const double other = Length(b);
    if (!IsFinite(centre) || !std::isfinite(radius) || !std::isfinite(other)) {
      return result_.omitted.Count(Omission::kOutOfRange);
    }
    if (radius == 0 || other == 0) return result_.omitted.Count(Omission::kFlattened);
    const bool equal = std::fabs(radius - other) <= kCircleTolerance * std::fmax(radius, other);
    const bool perpendicular = ArePerpendicular(a, b, radius, other);
    if (!equal || !perpendicular) {
      TellNotTaken({centre.x, centre.y, centre.z, (radius + other) / 2}, NotTakenWhy::kEllipse);
      return result_.omitted.Count(Omission::kEllipse);
    }
    const CircleRow row{centre.x, centre.y, centre.z, radius};
    if (holes_ == nullptr) return Write(row);
    WriteHole(row, circle.shape, own, frame);
  }

  // Tells the hole list of a round shape it is not sent, placed by the reference of `frame`
  // (nullptr: standing in the world), for a picture.
  void ShowNotTaken(const CircleEntity& circle, const Frame* frame, NotTakenWhy why) {
    const Placement whole = WorldPlacement(circle, frame);
    const Vector3 centre = whole.Apply(circle.centre);
    const double radius = Length(whole.ApplyLinear({circle.radius, 0, 0}));
    TellNotTaken({centre.x, centre.y, centre.z, radius}, why);
  }

  // What takes a circle's object coordinates to the world: its extrusion's system, then the
  // placement of the reference of `frame` (nullptr: none); neither where it is the identity.
  static Placement WorldPlacement(const CircleEntity& circle, const Frame* frame) {
    const bool in_world = IsPlusZ(circle.extrusion);
    const Placement object = in_world ? Placement{} : ObjectToWorld(circle.extrusion);
    if (frame == nullptr) return object;
    return in_world ? frame->placement : Compose(frame->placement, object);
  }

  // Tells the hole list, or whoever watches the circles written, of a circle not written.
  void TellNotTaken(const CircleRow& circle, NotTakenWhy why) {
    if (holes_ != nullptr) return holes_->NotTaken(circle, why);
    if (csv_ != nullptr && csv_->observer() != nullptr) {
      csv_->observer()->NotTaken(circle.x, circle.y, 2 * circle.r, why);
    }
  }

  // Writes a drill mark placed by the reference of `frame` (nullptr: standing in the world), its
  // place in world coordinates already.
  void WritePoint(const CircleEntity& point, const Frame* frame, const ItemText* text) {
    walk_.Step();
    const Vector3 at = frame == nullptr ? point.centre : frame->placement.Apply(point.centre);
    if (!IsFinite(at)) return result_.omitted.Count(Omission::kOutOfRange);
    WriteHole({at.x, at.y, at.z, 0}, Shape::kPoint, text != nullptr ? *text : OwnText(), frame);
  }

  void Write(const CircleRow& circle) {
    csv_->WriteCircle(circle);
    ++result_.circles;
  }

  // Writes a hole of the hole list, if its layer is wanted, in the unit wanted.
  void WriteHole(const CircleRow& row, Shape shape, const ItemText& own,
                 const Frame* frame = nullptr) {
    std::string_view layer;
    std::string handle;
    bool hidden = false;
    if (needs_.text) {
      layer = LayerIn(own.layer, frame);
      if (!holes_->Wants(layer)) return holes_->NotTaken(row, NotTakenWhy::kLayer);
      hidden = visibility_ && ((frame != nullptr && frame->hides_all) || layers_.Hidden(layer));
    }
    if (needs_.handles) {
      handle = frame == nullptr ? std::string() : std::string(texts_.Handles(frame->texts)) + "/";
      handle += decoder_->Decode(own.handle);
    }
    switch (holes_->Write({row, ShapeName(shape), layer, handle, hidden})) {
      case HoleFate::kWritten: ++result_.circles; break;
      case HoleFate::kHidden: result_.omitted.Count(Omission::kHidden); break;
      case HoleFate::kNotWanted: break;
      case HoleFate::kOutOfRange: result_.omitted.Count(Omission::kOutOfRange); break;
      case HoleFate::kFlattened: result_.omitted.Count(Omission::kFlattened); break;
    }
  }

  WorldConversion result_;
  DrawingReader drawing_;
  HoleScanNeeds needs_;  // of the hole list: nothing for circles alone; text where layers hide
  const bool world_;
  EntityStream entities_;
  CsvWriter* csv_;        // circles alone; or
  HoleSink* holes_;       // the holes of a hole list
  bool started_ = false;  // the hole list knows the drawing's unit
  bool blocks_read_ = false;
  bool visibility_ = false;  // some layers are off or frozen: each hole's is looked up
  LayerStates layers_;
  ReferenceTexts texts_;   // of the references being placed
  std::string own_layer_;  // the decoded layer of the entity being written
  DrawingUnits units_;     // as the HEADER states them
  std::unique_ptr<DrawingTextDecoder> decoder_ =
      std::make_unique<DrawingTextDecoder>();  // as HEADER says
  BlockTable blocks_;
  ReferenceWalk walk_;
};

}  // namespace

WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                       std::string_view header, std::uint64_t most_steps,
                                       WrittenRows* rows) {
  CsvWriter csv(sink, separator, header);
  csv.Observe(rows);
  return WorldScan(reader, &csv, nullptr, true, most_steps).Run();
}

WorldConversion WriteHoleListAsCsv(DxfTextReader& reader, HoleSink& holes, bool world,
                                   std::uint64_t most_steps) {
  return WorldScan(reader, nullptr, &holes, world, most_steps).Run();
}

std::uint64_t CountCirclesInBlocks(DxfTextReader& reader) {
  return WorldScan(reader, nullptr, nullptr, false, kMostPlacements)
      .Run()
      .omitted[Omission::kInBlocks];
}

}  // namespace velunor
