#ifndef VELUNOR_ENTITY_POLYLINE_ASSEMBLY_H_
#define VELUNOR_ENTITY_POLYLINE_ASSEMBLY_H_

#include <cstdint>
#include <utility>

#include "entity/entity_reader.h"

namespace velunor {

// A POLYLINE whose VERTEX entities are being read, up to its SEQEND: a vertex without widths of
// its own takes the polyline's, and a value beyond the range in any of them marks the whole.
class PolylineBeingRead {
 public:
  PolylineBeingRead(const PolylineEntity& polyline, EntityStatus status, EntityText text)
      : polyline_(polyline), status_(status), text_(std::move(text)) {}

  void Add(const VertexEntity& vertex, const EntityStatus& status) {
    status_.beyond_range |= status.beyond_range;
    if (polyline_.keeps_path) KeepInPath(vertex);
    const auto at = polyline_.vertex_count++;
    if (at >= static_cast<std::int64_t>(PolylineEntity::kMostVertices)) return;
    PolylineVertex& kept = polyline_.vertices[at];
    kept = vertex.vertex;
    if (!vertex.has_widths) {
      kept.start_width = polyline_.default_widths[0];
      kept.end_width = polyline_.default_widths[1];
    }
  }

  EntityStatus Finish(Entity& entity, EntityText& text, bool at_next_entity) {
    entity = std::move(polyline_);
    text = text_;
    status_.at_next_entity = at_next_entity;
    return status_;
  }

 private:
  void KeepInPath(const VertexEntity& vertex) {
    if (polyline_.path.size() < PolylineEntity::kMostPathVertices) {
      polyline_.path.push_back(vertex.vertex);
    } else {
      status_.cut = true;
    }
  }

  PolylineEntity polyline_;
  EntityStatus status_;
  EntityText text_;
};

}  // namespace velunor

#endif  // VELUNOR_ENTITY_POLYLINE_ASSEMBLY_H_
