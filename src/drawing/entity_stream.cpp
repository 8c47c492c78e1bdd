#include "drawing/entity_stream.h"

#include <variant>

namespace velunor {
namespace {

// The status of an entity that places nothing by itself, read up to where `read` stopped.
EntityStatus NothingYet(const EntityStatus& read) {
  EntityStatus status;
  status.at_next_entity = read.at_next_entity;
  return status;
}

}  // namespace

std::optional<EntityStatus> EntityStream::ReadEntity() {
  entity_ = EntityNamed(drawing_.value(), kinds_);
  if (std::holds_alternative<OtherEntity>(entity_)) {
    polyline_.reset();  // a POLYLINE without its SEQEND is not read
    return std::nullopt;
  }
  const EntityStatus status = drawing_.ReadEntity(entity_, keeps_text_ ? &text_ : nullptr);
  return GatherPolyline(status);
}

// A POLYLINE is whole at its SEQEND, with the VERTEX entities before it: then it is the entity
// read, with its own status and text. Until then, nothing is.
std::optional<EntityStatus> EntityStream::GatherPolyline(EntityStatus status) {
  if (auto* vertex = std::get_if<VertexEntity>(&entity_)) {
    if (polyline_) polyline_->Add(*vertex, status);
    return NothingYet(status);
  }
  if (std::holds_alternative<SequenceEnd>(entity_) && polyline_) {
    status = polyline_->Finish(entity_, text_, status.at_next_entity);
    polyline_.reset();
    return status;
  }
  polyline_.reset();
  auto* polyline = std::get_if<PolylineEntity>(&entity_);
  if (polyline == nullptr || polyline->lightweight) return status;
  polyline_.emplace(*polyline, status, text_);
  return NothingYet(status);
}

}  // namespace velunor
