#include "drawing/world_circles.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "csv/csv_writer.h"
#include "csv/hole_sink.h"
#include "drawing/block_table.h"
#include "drawing/circle_placement.h"
#include "drawing/drawing_reader.h"
#include "drawing/entity_items.h"
#include "drawing/entity_stream.h"
#include "drawing/layer_states.h"
#include "drawing/placed_layers.h"
#include "drawing/placed_walk.h"
#include "drawing/placement.h"
#include "drawing/reference_texts.h"
#include "drawing/reference_walk.h"
#include "entity/overloaded.h"
#include "text/drawing_text.h"
#include "text/entity_names.h"
#include "text/kept_bytes.h"

namespace velunor {
namespace {

// A hole list knows a drill mark by the name of its shape.
static_assert(ShapeName(Shape::kPoint) == kPointShape);

// Counts what became of a hole sent to a hole list.
void CountFate(HoleFate fate, WorldConversion& result) {
  if (fate == HoleFate::kWritten) {
    ++result.circles;
  } else if (IsCounted(fate)) {
    result.omitted.Count(fate);
  }
}

class WorldScan {
 public:
  // Writes circles to `csv` (none: sends holes to `holes`).
  WorldScan(DxfTextReader& reader, CsvWriter* csv, HoleSink* holes, bool world,
            std::uint64_t most_steps, const Split& split = {})
      : reader_(reader),
        split_(split),
        drawing_(reader),
        needs_(holes != nullptr ? holes->Needs() : HoleScanNeeds{}),
        world_(world),
        entities_(drawing_, {needs_.shapes, needs_.points}, needs_.text),
        csv_(csv),
        holes_(holes),
        blocks_(std::make_shared<BlockTable>(needs_.text)),
        walk_(*blocks_, most_steps, result_.omitted) {}

  // A scan of its own for a part of the ENTITIES section, on another thread, once `whole` has
  // read what stands before it: the same blocks, layers and charset; its walk's steps start at
  // `steps`. It writes to `csv` or sends to `holes`, never to those of `whole`.
  WorldScan(const WorldScan& whole, DxfTextReader& part, CsvWriter* csv, HoleSink* holes,
            std::uint64_t steps)
      : reader_(part),
        drawing_(part),
        needs_(whole.needs_),
        world_(whole.world_),
        entities_(drawing_, {needs_.shapes, needs_.points}, needs_.text),
        csv_(csv),
        holes_(holes),
        started_(true),
        blocks_read_(whole.blocks_read_),
        visibility_(whole.visibility_),
        layers_(whole.layers_),
        units_(whole.units_),
        charset_(whole.charset_),
        decoder_(std::make_unique<DrawingTextDecoder>(charset_)),
        placed_layers_(*decoder_),
        blocks_(whole.blocks_),
        walk_(whole.walk_, result_.omitted, steps) {
    if (visibility_) placed_layers_.Consult(layers_);
  }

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
          std::int64_t size = 0;
          if (!(split_.Pays(reader_, size) ? ReadEntitiesInParts(size) : ReadEntities())) break;
        }
      }
      more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
    }
    StartHoleList();
    if (holes_ != nullptr) {
      const std::uint64_t repeats = holes_->Finish();
      result_.circles -= repeats;
      result_.omitted[HoleFate::kRepeated] += repeats;
    }
    result_.omitted.Add(walk_.unwalked());
    result_.steps = walk_.steps();
    return result_;
  }

 private:
  // Reads the variables that say how the drawing's text is encoded. False when the drawing ended.
  bool ReadHeader() {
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
  bool ReadTables() {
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
        blocks_->BeginBlock(KeyOf(start->name), start->base_point, status->beyond_range);
      } else if (std::holds_alternative<BlockEnd>(entity)) {
        blocks_->EndBlock();
      } else {
        std::string_view block_name;
        if (const auto item = ItemOf(entity, *status, block_name, entities_.kinds())) {
          blocks_->Add(*item, KeyOf(block_name), needs_.text ? &entities_.text() : nullptr);
        }
      }
      return true;
    });
    blocks_->EndBlock();
    blocks_->Resolve();
    walk_.BlocksRead();
    blocks_read_ = true;
    return more;
  }

  bool ReadEntities() {
    return entities_.ReadSection([this] { return OnEntity(); });
  }

  // ReadEntities with the section split between threads, each part of it scanned on its own and
  // the parts joined in file order (PartsInTurn): `size`, the file's.
  bool ReadEntitiesInParts(std::int64_t size);

 public:
  // Where the scan of a part of the ENTITIES section stopped: at its landing (the first entity
  // at or behind the part's end, no POLYLINE being gathered), at the section's ENDSEC, or where
  // the text ended (both -1); and where it began.
  struct PartEnd {
    std::int64_t first = -1;  // the part's first entity, the start where it was `known`
    std::int64_t landing = -1;
    std::int64_t section_end = -1;
    std::optional<PolylineBeingRead> polyline;  // gathered when the section ended
  };

  // Reads the entities of a part, as ReadEntities reads them, from the pair at the reader's
  // position: `known`, a true start of the section's reading; otherwise a guess, from which the
  // first entity is looked for. Stops at the first entity at or after `end`.
  PartEnd ReadPart(bool known, std::int64_t from, std::int64_t end) {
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

  std::uint64_t most_steps() const { return walk_.most_steps(); }
  std::int64_t section_start() const { return section_start_; }
  // The POLYLINE being gathered where the section begins (one left open in a section before).
  const std::optional<PolylineBeingRead>& polyline_at_start() const { return polyline_at_start_; }
  void GivePolyline(std::optional<PolylineBeingRead> polyline) {
    entities_.GivePolyline(std::move(polyline));
  }

  // What the scan has counted so far, with what the blocks it did not walk leave out.
  WorldConversion Counted() const {
    WorldConversion counted = result_;
    counted.omitted.Add(walk_.unwalked());
    counted.steps = walk_.steps();
    return counted;
  }

 private:
  // From a guessed start, pair by pair to the first entity: one of the POLYLINE's own (VERTEX,
  // SEQEND) is passed where they are read. A part with none of its own stops at its end.
  bool FirstEntityOfPart(std::int64_t end, PartEnd& stop) {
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
  bool OnEntity() {
    const std::optional<EntityStatus> status = entities_.ReadEntity();
    if (!status) return false;
    std::string_view block_name;
    std::optional<BlockItem> item =
        ItemOf(entities_.entity(), *status, block_name, entities_.kinds());
    if (!item) return true;
    if (!world_) {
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

 public:
  // What the walk of a reference places: every entity that is not a reference, in the frame of the
  // copy that places it. The walk goes to its end.
  void Place(const BlockItem& item, const PlacedFrame& frame, const ItemText& text) {
    PlaceItem(item, &frame, &text);
  }
  bool Done() const { return false; }

 private:
  // Places an entity that is not a block reference, standing in the world (`frame` nullptr) or
  // placed by the block reference of `frame`.
  void PlaceItem(const BlockItem& item, const PlacedFrame* frame, const ItemText* text) {
    std::visit(
        Overloaded{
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
              const PlacedCircle row{centre.x, centre.y, centre.z, std::fabs(circle.radius)};
              WriteHole(row, circle.shape, OwnText());
            },
            [&](const BeyondRangeEntity&) { result_.omitted.Count(HoleFate::kBeyondRange); },
            [&](const DotWithWidth& dot) {
              result_.omitted.Count(HoleFate::kWithWidth);
              const Vector3& c = dot.circle.centre;
              holes_->NotTaken({c.x, c.y, c.z, std::fabs(dot.circle.radius)}, HoleFate::kWithWidth);
            },
            // As written, a reference places nothing and graphics hold no hole to count.
            [](const BlockGraphics&) {},
            [](const BlockInsert&) {},
            [](const DrawnItem&) {},
        },
        item);
  }

  // Without `world`: the circles that a reference of ENTITIES would place, counted for the report.
  void CountInBlocks(const BlockItem& item, std::string_view block_name) {
    const auto* insert = std::get_if<BlockInsert>(&item);
    if (insert == nullptr) return;
    std::uint64_t& in_blocks = result_.omitted[HoleFate::kInBlocks];
    in_blocks = SaturatingAdd(
        in_blocks, walk_.CirclesPlaced(insert->placement, blocks_->Find(KeyOf(block_name))));
  }

  // The text of the entity just read, standing in ENTITIES.
  ItemText OwnText() const { return {entities_.text().layer, entities_.text().handle}; }

  // Writes a circle placed by the reference of `frame` (nullptr: it stands in the world itself),
  // with its text (nullptr: the entity just read).
  void WriteCircle(const CircleEntity& circle, const PlacedFrame* frame, const ItemText* text) {
    walk_.Step();
    if (circle.radius == 0) return;  // no circle, as in the flat scan
    const ItemText own = text != nullptr ? *text : OwnText();
    if (frame == nullptr && IsPlusZ(circle.extrusion)) {
      // Written as it stands: the coordinates are world coordinates already.
      const PlacedCircle row{circle.centre.x, circle.centre.y, circle.centre.z,
                             std::fabs(circle.radius)};
      return holes_ != nullptr ? WriteHole(row, circle.shape, own, frame) : Write(row);
    }
    const CircleInWorld placed =
        PlaceCircle(circle.centre, circle.radius, WorldPlacement(circle, frame));
    if (placed.fate == HoleFate::kEllipse) TellNotTaken(placed.circle, HoleFate::kEllipse);
    if (placed.fate != HoleFate::kWritten) return result_.omitted.Count(placed.fate);
    if (holes_ == nullptr) return Write(placed.circle);
    WriteHole(placed.circle, circle.shape, own, frame);
  }

  // Tells the hole list of a round shape it is not sent, placed by the reference of `frame`
  // (nullptr: standing in the world), for a picture.
  void ShowNotTaken(const CircleEntity& circle, const PlacedFrame* frame, HoleFate why) {
    const Placement whole = WorldPlacement(circle, frame);
    const Vector3 centre = whole.Apply(circle.centre);
    const double radius = Length(whole.ApplyLinear({circle.radius, 0, 0}));
    TellNotTaken({centre.x, centre.y, centre.z, radius}, why);
  }

  // What takes a circle's object coordinates to the world: its extrusion's system, then the
  // placement of the reference of `frame` (nullptr: none); neither where it is the identity.
  static Placement WorldPlacement(const CircleEntity& circle, const PlacedFrame* frame) {
    const bool in_world = IsPlusZ(circle.extrusion);
    const Placement object = in_world ? Placement{} : ObjectToWorld(circle.extrusion);
    if (frame == nullptr) return object;
    return in_world ? frame->placement : Compose(frame->placement, object);
  }

  // Tells the hole list, or whoever watches the circles written, of a circle not written.
  void TellNotTaken(const PlacedCircle& circle, HoleFate why) {
    if (holes_ != nullptr) return holes_->NotTaken(circle, why);
    if (csv_ != nullptr && csv_->observer() != nullptr) {
      csv_->observer()->NotTaken(circle.x, circle.y, 2 * circle.r, why);
    }
  }

  // Writes a drill mark placed by the reference of `frame` (nullptr: standing in the world), its
  // place in world coordinates already.
  void WritePoint(const CircleEntity& point, const PlacedFrame* frame, const ItemText* text) {
    walk_.Step();
    const Vector3 at = frame == nullptr ? point.centre : frame->placement.Apply(point.centre);
    if (!IsFinite(at)) return result_.omitted.Count(HoleFate::kOutOfRange);
    WriteHole({at.x, at.y, at.z, 0}, Shape::kPoint, text != nullptr ? *text : OwnText(), frame);
  }

  void Write(const PlacedCircle& circle) {
    csv_->WriteCircle(circle);
    ++result_.circles;
  }

  // Writes a hole of the hole list, if its layer is wanted, in the unit wanted.
  void WriteHole(const PlacedCircle& row, Shape shape, const ItemText& own,
                 const PlacedFrame* frame = nullptr) {
    std::string_view layer;
    std::string handle;
    bool hidden = false;
    if (needs_.text) {
      layer = placed_layers_.LayerIn(own.layer, frame);
      if (!holes_->Wants(layer)) return holes_->NotTaken(row, HoleFate::kLayerLeftOut);
      hidden = visibility_ && placed_layers_.Hidden(layer, frame);
    }
    if (needs_.handles) {
      handle = frame == nullptr ? std::string() : std::string(placed_layers_.Handles(*frame)) + "/";
      handle += decoder_->Decode(own.handle);
    }
    CountFate(holes_->Write({row, ShapeName(shape), layer, handle, hidden}), result_);
  }

  WorldConversion result_;
  DxfTextReader& reader_;
  Split split_;  // for the ENTITIES of a large file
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
  DrawingUnits units_;             // as the HEADER states them
  std::string charset_ = "CP932";  // as HEADER says
  std::unique_ptr<DrawingTextDecoder> decoder_ = std::make_unique<DrawingTextDecoder>(charset_);
  PlacedLayers placed_layers_{*decoder_};  // the layers of what references place
  std::shared_ptr<BlockTable> blocks_;     // shared with the scans of the parts, which only read it
  std::optional<PolylineBeingRead> polyline_at_start_;  // of the section being split
  std::int64_t section_start_ = -1;                     // where its reading begins
  ReferenceWalk walk_;
};

// The holes of a part, kept in order until its turn, for the hole list.
class KeptHoles : public HoleSink {
 public:
  KeptHoles(const HoleSink& list, std::size_t most_bytes) : list_(list), most_bytes_(most_bytes) {}

  HoleScanNeeds Needs() const override { return list_.Needs(); }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view layer) const override { return list_.Wants(layer); }
  HoleFate Write(const FoundHole& hole) override {
    Keep({hole.circle, hole.shape, std::string(hole.layer), std::string(hole.handle), hole.hidden,
          std::nullopt});
    return HoleFate::kKept;  // counted once the list has taken it
  }
  void NotTaken(const PlacedCircle& circle, HoleFate why) override {
    Keep({circle, {}, {}, {}, false, why});
  }
  std::uint64_t Finish() override { return 0; }

  // Sends the holes kept to `list`, in order, counting what became of them.
  void SendTo(HoleSink& list, WorldConversion& counted) const {
    for (const Kept& kept : kept_) {
      if (kept.not_taken) {
        list.NotTaken(kept.circle, *kept.not_taken);
      } else {
        CountFate(list.Write({kept.circle, kept.shape, kept.layer, kept.handle, kept.hidden}),
                  counted);
      }
    }
  }
  void Clear() {
    kept_.clear();
    bytes_ = 0;
  }

 private:
  struct Kept {
    PlacedCircle circle;
    std::string_view shape;  // a name of ShapeName's, which lives on
    std::string layer;
    std::string handle;
    bool hidden = false;
    std::optional<HoleFate> not_taken;
  };
  void Keep(Kept kept) {
    bytes_ += sizeof kept + kept.layer.size() + kept.handle.size();
    if (bytes_ > most_bytes_) throw KeptTooMuch();
    kept_.push_back(std::move(kept));
  }

  const HoleSink& list_;
  std::size_t most_bytes_;
  std::vector<Kept> kept_;
  std::size_t bytes_ = 0;
};

// What the parts of the entities taken so far gave; touched only by the thread whose turn it is.
struct WorldJoined {
  WorldConversion counted;        // circles, omissions, steps
  std::int64_t section_end = -1;  // where the section's ENDSEC stands, once a part met it
  std::optional<PolylineBeingRead> polyline;  // being gathered at that ENDSEC
  std::exception_ptr failure;
};

// One thread's scans of the parts of the entities: each part's lines or holes kept, and taken in
// its turn; a part scanned again, straight to the outputs, where its start was guessed wrong,
// where it kept too much, where it failed, or where the steps before it leave it too little room.
class WorldPart {
 public:
  WorldPart(const WorldScan& whole, const DxfTextReader& file, CsvWriter* csv, HoleSink* holes,
            WorldJoined& joined, std::size_t most_kept_bytes)
      : whole_(whole),
        file_(file),
        csv_(csv),
        holes_(holes),
        joined_(joined),
        reader_(file.buffer_size()),
        kept_lines_(most_kept_bytes),
        kept_holes_(holes != nullptr ? *holes : kNoList, most_kept_bytes) {}

  void Scan(std::int64_t from, bool known, const FilePart& part) {
    stop_ = {};
    counted_ = {};
    kept_too_much_ = false;
    failure_ = nullptr;
    kept_lines_.Clear();
    kept_holes_.Clear();
    if (from < 0) return;
    try {
      reader_.OpenPart(file_, from, part.end);
      std::optional<CsvWriter> csv;
      if (csv_ != nullptr) csv.emplace(csv_->Alike(kept_lines_));
      WorldScan scan(whole_, reader_, csv ? &*csv : nullptr, holes_ ? &kept_holes_ : nullptr, 0);
      if (from == whole_.section_start()) scan.GivePolyline(whole_.polyline_at_start());
      stop_ = scan.ReadPart(known, from, part.end);
      counted_ = scan.Counted();
    } catch (const KeptTooMuch&) {
      kept_too_much_ = true;
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    WorldConversion& joined = joined_.counted;
    const std::uint64_t room = whole_.most_steps() - std::min(joined.steps, whole_.most_steps());
    try {
      if (stop_.first != at || kept_too_much_ || failure_ || counted_.steps > room) {
        ScanStraightToTheOutputs(at, part);
      } else {
        if (csv_ != nullptr) csv_->sink().Write(kept_lines_.text);
        if (holes_ != nullptr) kept_holes_.SendTo(*holes_, joined);
        joined.circles += counted_.circles;
        joined.omitted.Add(counted_.omitted);
        joined.steps += counted_.steps;
      }
    } catch (...) {
      joined_.failure = std::current_exception();
      return false;
    }
    if (stop_.landing >= 0) {
      landing = stop_.landing;
      return true;
    }
    joined_.section_end = stop_.section_end;
    joined_.polyline = std::move(stop_.polyline);
    return false;
  }

 private:
  // A list that no scan of circles alone sends to.
  struct NoList : HoleSink {
    HoleScanNeeds Needs() const override { return {}; }
    void Start(const DrawingUnits&) override {}
    bool Wants(std::string_view) const override { return false; }
    HoleFate Write(const FoundHole&) override { return HoleFate::kKept; }
    std::uint64_t Finish() override { return 0; }
  };
  static inline NoList kNoList;

  void ScanStraightToTheOutputs(std::int64_t at, const FilePart& part) {
    WorldConversion& joined = joined_.counted;
    reader_.OpenPart(file_, at, part.end);
    WorldScan scan(whole_, reader_, csv_, holes_, joined.steps);
    if (at == whole_.section_start()) scan.GivePolyline(whole_.polyline_at_start());
    stop_ = scan.ReadPart(true, at, part.end);
    const WorldConversion counted = scan.Counted();
    joined.circles += counted.circles;
    joined.omitted.Add(counted.omitted);
    joined.steps = counted.steps;
  }

  const WorldScan& whole_;
  const DxfTextReader& file_;
  CsvWriter* csv_;   // the conversion's: circles alone; or
  HoleSink* holes_;  // the conversion's hole list
  WorldJoined& joined_;
  DxfTextReader reader_;
  WorldScan::PartEnd stop_;
  WorldConversion counted_;
  bool kept_too_much_ = false;
  std::exception_ptr failure_;
  KeptBytes kept_lines_;
  KeptHoles kept_holes_;
};

bool WorldScan::ReadEntitiesInParts(std::int64_t size) {
  WorldJoined joined;
  joined.counted.steps = walk_.steps();
  polyline_at_start_ = entities_.TakePolyline();
  section_start_ = reader_.offset();
  PartsInTurn<WorldPart> parts(reader_, section_start_, size, split_.part_bytes);
  parts.Run(split_.threads, [&](std::size_t most_kept_bytes) {
    return std::make_unique<WorldPart>(*this, reader_, csv_, holes_, joined, most_kept_bytes);
  });
  if (joined.failure) std::rethrow_exception(joined.failure);
  result_.circles += joined.counted.circles;
  result_.omitted.Add(joined.counted.omitted);
  walk_.SetSteps(joined.counted.steps);
  if (joined.section_end < 0) return false;  // the text ended in the section
  reader_.Seek(joined.section_end);
  entities_.GivePolyline(std::move(joined.polyline));
  return drawing_.Next();  // the section's ENDSEC, current as ReadEntities leaves it
}

}  // namespace

WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                       std::string_view header, std::uint64_t most_steps,
                                       WrittenRows* rows, const Split& split,
                                       const CircleFormat* format) {
  CsvWriter csv(sink, separator, header, format);
  csv.Observe(rows);
  return WorldScan(reader, &csv, nullptr, true, most_steps, split).Run();
}

WorldConversion WriteHoleListAsCsv(DxfTextReader& reader, HoleSink& holes, bool world,
                                   std::uint64_t most_steps, const Split& split) {
  return WorldScan(reader, nullptr, &holes, world, most_steps, split).Run();
}

std::uint64_t CountCirclesInBlocks(DxfTextReader& reader, const Split& split) {
  return WorldScan(reader, nullptr, nullptr, false, kMostPlacements, split)
      .Run()
      .omitted[HoleFate::kInBlocks];
}

}  // namespace velunor
