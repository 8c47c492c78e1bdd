#include "drawing/outline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "drawing/drawing_reader.h"
#include "drawing/layer_states.h"
#include "drawing/outline_entity.h"
#include "drawing/outline_geometry.h"
#include "drawing/placement.h"
#include "drawing/reference_texts.h"
#include "numbers/coordinate.h"
#include "text/ascii_case.h"
#include "text/drawing_text.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// The groups of one entity that are kept, at most (an LWPOLYLINE's 100,000 vertices, or a
// POLYLINE's): past them the entity is drawn as far as they go, so that no single entity takes
// more than a few tens of MiB, whatever its length.
constexpr std::size_t kMostGroupsOfAnEntity = 300'000;
// Blocks nested deeper than this are not drawn.
constexpr int kDeepest = 1000;

struct Reference {
  std::string key;  // of its block
  ArrayReference placement;
  std::uint32_t layer;  // of the reference, interned
};

// A block's strokes and texts in its own coordinates, and the references it holds.
struct Block {
  Vector3 base;
  std::vector<Stroke> strokes;
  std::vector<std::uint32_t> stroke_layers;
  std::vector<Drawn::Text> texts;
  std::vector<std::uint32_t> text_layers;
  std::vector<Reference> references;
  std::vector<std::pair<Vector3, double>> circles;  // centre and radius
};

class OutlineScan {
 public:
  OutlineScan(DxfTextReader& reader, const OutlineLimits& limits)
      : drawing_(reader), limits_(limits) {
    LayerOf("0");
  }

  Outline Run() {
    bool more = drawing_.Next();
    while (more && !drawing_.At("EOF") && !Full()) {
      if (drawing_.At("SECTION") && drawing_.Next() && drawing_.code() == 2) {
        const std::string section(drawing_.value());
        if (NameIs(section, "HEADER")) {
          const DrawingReader::HeaderVariables header = drawing_.ReadHeader();
          decoder_ = std::make_unique<DrawingTextDecoder>(
              DrawingCharset(header.acadver, header.dwgcodepage));
        } else if (NameIs(section, "TABLES")) {
          layers_.ReadTables(drawing_, *decoder_);
        } else if (NameIs(section, "BLOCKS") || NameIs(section, "ENTITIES")) {
          ReadSection(NameIs(section, "BLOCKS"));
        }
      }
      if (drawing_.At("EOF")) break;
      more = drawing_.NextOfCodeZero();  // only a pair of code 0 starts a section or ends the text
    }
    return std::move(outline_);
  }

 private:
  // Whether the picture holds all the lines it may: the rest of the drawing is not read, for a
  // picture of a huge drawing takes no longer than one of the limit.
  bool Full() const { return outline_.segments >= limits_.most_segments; }

  std::uint32_t LayerOf(const std::string& decoded) {
    const auto [at, added] = layer_index_.try_emplace(decoded, layer_names_.size());
    if (added) layer_names_.push_back(decoded);
    return at->second;
  }

  // Reads the entities of a section, from its "2" pair to its ENDSEC: into blocks, or drawn.
  void ReadSection(bool blocks) {
    Block* block = nullptr;
    std::string block_key;
    std::vector<Vertex> vertices;  // of a POLYLINE being read
    Groups polyline;
    bool in_polyline = false;
    Groups groups;
    if (!drawing_.Next()) return;
    while (drawing_.code() != -1 && !drawing_.At("ENDSEC") && !drawing_.At("EOF")) {
      if (Full()) return;
      if (drawing_.code() != 0) {
        if (!drawing_.Next()) return;
        continue;
      }
      const std::string type = UpperAsciiText(WithoutBlanks(drawing_.value()));
      groups.Clear();
      bool more = true;
      while ((more = drawing_.Next()) && drawing_.code() != 0) {
        if (groups.size() < kMostGroupsOfAnEntity) {
          groups.Add(drawing_.code(), drawing_.value());
        } else {
          outline_.cut = true;  // the rest of a huge entity is not drawn
        }
      }
      try {
        if (blocks && type == "BLOCK") {
          block_key = NameKey(decoder_->Decode(groups.Text(2)));
          block = &blocks_[block_key];
          *block = Block();
          block->base = groups.Point(10);
        } else if (blocks && type == "ENDBLK") {
          block = nullptr;
        } else if (type == "POLYLINE") {
          polyline = groups;
          vertices.clear();
          in_polyline = true;
        } else if (type == "VERTEX" && in_polyline) {
          if (vertices.size() < kMostGroupsOfAnEntity / 3) {
            vertices.push_back({groups.Number(10), groups.Number(20), groups.Number(42)});
          } else {
            outline_.cut = true;
          }
        } else if (type == "SEQEND" && in_polyline) {
          in_polyline = false;
          Take(PolylineDrawn(polyline, vertices), polyline, blocks ? block : nullptr, !blocks);
        } else if (type == "INSERT" || type == "MINSERT") {
          TakeReference(groups, blocks ? block : nullptr, !blocks);
        } else if (blocks && kept_segments_ >= limits_.most_segments) {
          outline_.cut = true;  // the blocks hold all they may: nothing more is drawn out
        } else {
          Take(DrawnBy(type, groups), groups, blocks ? block : nullptr, !blocks);
        }
      } catch (const CoordinateOverflow&) {
        // An entity with a value beyond the range of numbers draws nothing.
      }
      if (!more) return;
    }
  }

  Drawn PolylineDrawn(const Groups& polyline, const std::vector<Vertex>& vertices) {
    Drawn drawn;
    const int flags = static_cast<int>(polyline.Number(70));
    if ((flags & (16 | 64)) != 0) return drawn;  // meshes
    Stroke points = PolylinePoints(vertices, polyline.Number(30), (flags & 1) != 0);
    const Vector3 extrusion = polyline.Point(210, {0, 0, 1});
    if ((flags & 8) == 0 && !IsPlusZ(extrusion)) {
      const Placement axes = ObjectToWorld(extrusion);
      for (Vector3& p : points) p = axes.Apply(p);
    }
    drawn.strokes.push_back(std::move(points));
    return drawn;
  }

  bool InPaperSpace(const Groups& groups) const { return groups.Number(67) == 1; }

  // Keeps what an entity draws in its block, or draws it in the world.
  void Take(Drawn drawn, const Groups& groups, Block* block, bool world) {
    if (!world && block == nullptr) return;
    if (world && InPaperSpace(groups)) return;
    const std::string layer = decoder_->Decode(groups.Text(8).empty() ? "0" : groups.Text(8));
    if (world) {
      if (layers_.Hidden(layer)) return;
      for (const Stroke& stroke : drawn.strokes) Emit(stroke, nullptr);
      if (drawn.text) EmitText(*drawn.text, nullptr);
      return;
    }
    const std::uint32_t at = LayerOf(TakesReferenceLayer(layer) ? "0" : layer);
    for (Stroke& stroke : drawn.strokes) {
      // Blocks keep no more than a picture draws: a drawing of millions of circles in blocks
      // takes no more memory for its outline than one of millions drawn.
      if (stroke.size() < 2) continue;
      if (kept_segments_ + stroke.size() - 1 > limits_.most_segments) {
        outline_.cut = true;
        continue;
      }
      kept_segments_ += stroke.size() - 1;
      block->strokes.push_back(std::move(stroke));
      block->stroke_layers.push_back(at);
    }
    if (drawn.circle && kept_circles_++ < limits_.most_circles_in_blocks) {
      block->circles.push_back(*drawn.circle);
    }
    if (drawn.text && kept_texts_++ >= limits_.most_texts) {
      outline_.cut = true;
    } else if (drawn.text) {
      block->texts.push_back(std::move(*drawn.text));
      block->text_layers.push_back(at);
    }
  }

  void TakeReference(const Groups& g, Block* block, bool world) {
    if (world && InPaperSpace(g)) return;
    ArrayReference placement;
    placement.reference = {g.Point(10),
                           {g.Number(41, 1), g.Number(42, 1), g.Number(43, 1)},
                           g.Number(50),
                           g.Point(210, {0, 0, 1})};
    placement.columns = std::max(1.0, std::floor(g.Number(70, 1)));
    placement.rows = std::max(1.0, std::floor(g.Number(71, 1)));
    placement.column_spacing = g.Number(44);
    placement.row_spacing = g.Number(45);
    const std::string layer = decoder_->Decode(g.Text(8).empty() ? "0" : g.Text(8));
    Reference reference{NameKey(decoder_->Decode(g.Text(2))), placement, LayerOf(layer)};
    if (world) {
      Place(reference, nullptr, layer, 0, layers_.Frozen(layer));
    } else if (block != nullptr) {
      block->references.push_back(std::move(reference));
    }
  }

  // Draws every copy of a reference to a block, placed in the space `parent` places (nullptr: the
  // world), the reference's layer (decoded) being `layer`: what the block holds on layer 0 takes
  // it, and nothing of a block is drawn through a reference on a frozen layer (`hidden`). Its
  // circles are placed all the same, on any layer: they are the circles that the conversion
  // counts as not written, which --world would write.
  void Place(const Reference& reference, const Placement* parent, const std::string& layer,
             int depth, bool hidden) {
    const auto found = blocks_.find(reference.key);
    if (found == blocks_.end() || placing_.contains(reference.key)) return;
    if (depth >= kDeepest) {
      outline_.cut = true;
      return;
    }
    const Block& block = found->second;
    const ArrayReference& array = reference.placement;
    const auto columns = static_cast<std::uint64_t>(array.column_spacing == 0 ? 1 : array.columns);
    const auto rows = static_cast<std::uint64_t>(array.row_spacing == 0 ? 1 : array.rows);
    placing_.insert(reference.key);
    for (std::uint64_t row = 0; row < rows && !outline_.cut; ++row) {
      for (std::uint64_t column = 0; column < columns && !outline_.cut; ++column) {
        if (++references_ > limits_.most_references) {
          outline_.cut = true;
          break;
        }
        const Placement own = PlacementOf(array.reference, block.base,
                                          static_cast<double>(column) * array.column_spacing,
                                          static_cast<double>(row) * array.row_spacing);
        const Placement placement = parent != nullptr ? Compose(*parent, own) : own;
        DrawBlock(block, placement, layer, depth, hidden);
      }
    }
    placing_.erase(reference.key);
  }

  void DrawBlock(const Block& block, const Placement& placement, const std::string& layer,
                 int depth, bool hidden) {
    // By reference: a long layer name passes down every level without a copy.
    const auto layer_in = [&](std::uint32_t at) -> const std::string& {
      return at == 0 ? layer : layer_names_[at];
    };
    for (std::size_t i = 0; i < block.strokes.size() && !hidden; ++i) {
      if (!layers_.Hidden(layer_in(block.stroke_layers[i]))) Emit(block.strokes[i], &placement);
    }
    for (std::size_t i = 0; i < block.texts.size() && !hidden; ++i) {
      if (!layers_.Hidden(layer_in(block.text_layers[i]))) EmitText(block.texts[i], &placement);
    }
    for (const auto& circle : block.circles) PlaceCircle(circle, placement);
    for (const Reference& inner : block.references) {
      const std::string& inner_layer = layer_in(inner.layer);
      Place(inner, &placement, inner_layer, depth + 1, hidden || layers_.Frozen(inner_layer));
    }
  }

  void Emit(const Stroke& stroke, const Placement* placement) {
    if (stroke.size() < 2) return;
    const std::uint64_t segments = stroke.size() - 1;
    if (outline_.segments + segments > limits_.most_segments) {
      outline_.cut = true;
      return;
    }
    for (const Vector3& point : stroke) {
      const Vector3 p = placement != nullptr ? placement->Apply(point) : point;
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    }
    for (const Vector3& point : stroke) {
      const Vector3 p = placement != nullptr ? placement->Apply(point) : point;
      outline_.points.push_back({p.x, p.y});
    }
    outline_.ends.push_back(static_cast<std::uint32_t>(outline_.points.size()));
    outline_.segments += segments;
  }

  void PlaceCircle(const std::pair<Vector3, double>& circle, const Placement& placement) {
    if (outline_.circles_in_blocks.size() >= limits_.most_circles_in_blocks) return;
    const Vector3 centre = placement.Apply(circle.first);
    const Vector3 radius = placement.ApplyLinear({circle.second, 0, 0});
    const double d = 2 * std::hypot(radius.x, radius.y);
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(d)) return;
    outline_.circles_in_blocks.push_back({{centre.x, centre.y}, d});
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

  DrawingReader drawing_;
  OutlineLimits limits_;
  std::unique_ptr<DrawingTextDecoder> decoder_ = std::make_unique<DrawingTextDecoder>();
  LayerStates layers_;
  std::unordered_map<std::string, Block> blocks_;
  std::unordered_map<std::string, std::uint32_t> layer_index_;
  std::vector<std::string> layer_names_;
  std::unordered_set<std::string> placing_;  // blocks being drawn, from the world down
  std::uint64_t references_ = 0;
  std::uint64_t kept_segments_ = 0;  // in blocks
  std::uint64_t kept_texts_ = 0;     // in blocks
  std::uint64_t kept_circles_ = 0;   // in blocks
  Outline outline_;
};

}  // namespace

Outline ReadOutline(DxfTextReader& reader, const OutlineLimits& limits) {
  return OutlineScan(reader, limits).Run();
}

}  // namespace velunor
