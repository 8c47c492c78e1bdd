#ifndef VELUNOR_DRAWING_ENTITY_ITEMS_H_
#define VELUNOR_DRAWING_ENTITY_ITEMS_H_

#include <optional>
#include <string_view>

#include "drawing/block_table.h"
#include "entity/entity_reader.h"

namespace velunor {

// What an entity read places, as a block holds it: nothing for a kind that places nothing by
// itself, nor for a circle of radius 0, which is never written; an entity with a value beyond
// the double range, or a round polyline drawn with a width, as an item to be counted. An entity
// that places a block gives its name in `block_name`; the block is found by the caller (SetBlock).
// Only the round shapes and the POINT entities of `kinds` are holes: a reading that also draws
// them (EntityKinds::drawn) finds the holes of the scan whose kinds it shares.
// Every kind of Entity is dispatched by std::visit to a case of its own, so that a kind added to
// Entity and forgotten here does not compile.
std::optional<BlockItem> ItemOf(Entity& entity, const EntityStatus& status,
                                std::string_view& block_name, const EntityKinds& kinds);

// Links an item that places a block to `block`; any other item is left as it is.
void SetBlock(BlockItem& item, BlockId block);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_ENTITY_ITEMS_H_
