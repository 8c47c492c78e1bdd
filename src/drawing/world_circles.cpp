#include "drawing/world_circles.h"

#include <cmath>
#include <vector>

#include "conversion/csv_writer.h"
#include "drawing/block_table.h"
#include "drawing/drawing_reader.h"
#include "drawing/entity_names.h"
#include "drawing/placement.h"

namespace velunor {
namespace {

// Two lengths, or a product and zero, that agree within this relative amount count as equal.
constexpr double kCircleTolerance = 1e-9;

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
double Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The copies of an array reference. Copies that would stand at one place are one copy: with a
// spacing of 0 all columns (or rows) coincide.
struct CopyGrid {
  std::uint64_t columns;
  std::uint64_t rows;

  explicit CopyGrid(const InsertEntity& insert)
      : columns(insert.column_spacing == 0 ? 1 : static_cast<std::uint64_t>(insert.columns)),
        rows(insert.row_spacing == 0 ? 1 : static_cast<std::uint64_t>(insert.rows)) {}
  double count() const { return static_cast<double>(columns) * static_cast<double>(rows); }
};

class WorldScan {
 public:
  WorldScan(DxfTextReader& reader, ByteSink& sink, char separator) : drawing_(reader), csv_(sink, separator) {}

  WorldConversion Run() {
    csv_.WriteHeader();
    bool more = drawing_.Next();
    while (more && !drawing_.At("EOF")) {
      if (drawing_.At("SECTION") && drawing_.Next() && drawing_.code() == 2) {
        if (NameIs(drawing_.value(), "BLOCKS") && !ReadBlocks()) break;
        if (NameIs(drawing_.value(), "ENTITIES")) {
          result_.found_entities = true;
          if (!ReadEntities()) break;
        }
      }
      more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
    }
    return result_;
  }

 private:
  struct Frame {
    int block;
    std::size_t item = 0;
    std::uint64_t copy = 0;  // of the array reference at `item`, the next to place
    Placement placement;
  };

  // Reads up to the section's ENDSEC (true) or the drawing's end (false). After an entity the
  // "0" pair that ended it is current, and is looked at next.
  template <typename OnEntity>
  bool ReadSection(OnEntity on_entity) {
    bool more = drawing_.Next();
    while (more) {
      if (drawing_.At("ENDSEC")) return true;
      if (drawing_.At("EOF")) return false;
      // Only pairs of code 0 start the entities that are read, or end the section.
      more = on_entity() ? drawing_.code() == 0 : drawing_.NextOfCodeZero();
    }
    return false;
  }

  bool ReadBlocks() {
    const bool more = ReadSection([this] {
      bool paper_space = false;
      if (drawing_.At("BLOCK")) {
        std::string name;
        const Vector3 base_point = drawing_.ReadBlockStart(name);
        blocks_.BeginBlock(name, base_point);
      } else if (drawing_.At("ENDBLK")) {
        blocks_.EndBlock();
        return false;
      } else if (drawing_.At("CIRCLE")) {
        blocks_.Add(drawing_.ReadCircle(paper_space));
      } else if (drawing_.At("INSERT") || drawing_.At("MINSERT")) {
        blocks_.Add(drawing_.ReadInsert(paper_space));
      } else {
        return false;
      }
      return true;
    });
    blocks_.EndBlock();
    blocks_.Resolve();
    on_path_.assign(blocks_.size(), false);
    return more;
  }

  bool ReadEntities() {
    return ReadSection([this] {
      bool paper_space = false;
      if (drawing_.At("CIRCLE")) {
        const CircleEntity circle = drawing_.ReadCircle(paper_space);
        if (!paper_space) WriteCircle(circle, nullptr);
      } else if (drawing_.At("INSERT") || drawing_.At("MINSERT")) {
        const InsertEntity insert = drawing_.ReadInsert(paper_space);
        if (!paper_space) PlaceReference(insert, blocks_.Find(insert.block_key));
      } else {
        return false;
      }
      return true;
    });
  }

  // Places every copy of a reference of the ENTITIES section to `block`, and what the block holds
  // in turn, depth first with a stack of its own.
  void PlaceReference(const InsertEntity& insert, int block) {
    if (block == BlockTable::kMissing) return void(++result_.omitted.missing_blocks);
    std::vector<Frame> stack;
    const CopyGrid grid(insert);
    for (std::uint64_t copy = 0; copy < grid.columns * grid.rows; ++copy) {
      stack.push_back({block, 0, 0, CopyPlacement(insert, block, grid, copy, nullptr)});
      on_path_[static_cast<std::size_t>(block)] = true;
      PlaceFrames(stack);
    }
  }

  void PlaceFrames(std::vector<Frame>& stack) {
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const BlockTable::Block& block = blocks_.block(frame.block);
      if (frame.item == block.items.size()) {
        on_path_[static_cast<std::size_t>(frame.block)] = false;
        stack.pop_back();
        continue;
      }
      const BlockTable::Item& item = block.items[frame.item];
      if (item.is_circle) {
        WriteCircle(item.circle, &frame.placement);
      } else if (item.block == BlockTable::kMissing) {
        ++result_.omitted.missing_blocks;
      } else if (on_path_[static_cast<std::size_t>(item.block)]) {
        ++result_.omitted.cycles;
      } else if (const CopyGrid grid(item.insert); frame.copy < grid.columns * grid.rows) {
        Placement child = CopyPlacement(item.insert, item.block, grid, frame.copy++, &frame.placement);
        on_path_[static_cast<std::size_t>(item.block)] = true;
        stack.push_back({item.block, 0, 0, child});  // `frame` is not used after this
        continue;
      }
      frame.copy = 0;
      ++frame.item;
    }
  }

  Placement CopyPlacement(const InsertEntity& insert, int block, const CopyGrid& grid, std::uint64_t copy,
                          const Placement* parent) {
    if (grid.count() > static_cast<double>(kMostPlacedCircles) || ++copies_placed_ > kMostPlacedCircles) {
      throw TooManyPlacements("block copies");
    }
    const double column = static_cast<double>(copy % grid.columns);
    const double row = static_cast<double>(copy / grid.columns);
    const Placement own = PlacementOf(insert.reference, blocks_.block(block).base_point,
                                      column * insert.column_spacing, row * insert.row_spacing);
    return parent == nullptr ? own : Compose(*parent, own);
  }

  // Writes a circle placed by `placement` (nullptr: it stands in the world itself).
  void WriteCircle(const CircleEntity& circle, const Placement* placement) {
    if (++circles_placed_ > kMostPlacedCircles) throw TooManyPlacements("circles");
    if (circle.radius == 0) return;  // no circle, as in the flat scan
    const bool in_world = IsPlusZ(circle.extrusion);
    if (placement == nullptr && in_world) {
      // Written as it stands: the coordinates are world coordinates already.
      return Write({circle.centre.x, circle.centre.y, circle.centre.z, std::fabs(circle.radius)});
    }
    const Placement object = in_world ? Placement{} : ObjectToWorld(circle.extrusion);
    const Placement whole = placement == nullptr ? object : in_world ? *placement : Compose(*placement, object);
    const Vector3 centre = whole.Apply(circle.centre);
    const Vector3 a = whole.ApplyLinear({circle.radius, 0, 0});
    const Vector3 b = whole.ApplyLinear({0, circle.radius, 0});
    const double radius = Length(a);
    const double other = Length(b);
    if (!IsFinite(centre) || !std::isfinite(radius) || !std::isfinite(other)) return void(++result_.omitted.out_of_range);
    if (radius == 0 || other == 0) return void(++result_.omitted.flattened);
    const bool equal = std::fabs(radius - other) <= kCircleTolerance * std::fmax(radius, other);
    const bool perpendicular = std::fabs(Dot(a, b)) <= kCircleTolerance * radius * other;
    if (!equal || !perpendicular) return void(++result_.omitted.ellipses);
    Write({centre.x, centre.y, centre.z, radius});
  }

  void Write(const CircleRecord& circle) {
    csv_.WriteCircle(circle);
    ++result_.circles;
  }

  DrawingReader drawing_;
  CsvWriter csv_;
  BlockTable blocks_;
  std::vector<bool> on_path_;  // blocks being placed, from the world down to the current one
  std::uint64_t circles_placed_ = 0;
  std::uint64_t copies_placed_ = 0;
  WorldConversion result_;
};

}  // namespace

std::vector<std::string> DescribeOmissions(const WorldOmissions& omitted) {
  const struct {
    std::uint64_t count;
    const char* what;
  } kinds[] = {
      {omitted.ellipses, "circles left out: scaled unequally into ellipses"},
      {omitted.flattened, "circles left out: scaled to nothing"},
      {omitted.out_of_range, "circles left out: placed beyond the range of numbers"},
      {omitted.missing_blocks, "block references left out: block not defined"},
      {omitted.cycles, "block references left out: block placed inside itself"},
  };
  std::vector<std::string> lines;
  for (const auto& kind : kinds) {
    if (kind.count > 0) lines.push_back(std::to_string(kind.count) + " " + kind.what);
  }
  return lines;
}

WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator) {
  return WorldScan(reader, sink, separator).Run();
}

}  // namespace velunor
