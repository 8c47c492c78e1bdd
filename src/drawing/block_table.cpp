#include "drawing/block_table.h"

#include <utility>

#include "drawing/entity_names.h"

namespace velunor {

void BlockTable::BeginBlock(std::string_view name, const Vector3& base_point) {
  const auto [entry, added] = index_.try_emplace(NameKey(name), static_cast<int>(blocks_.size()));
  if (added) blocks_.emplace_back();
  current_ = entry->second;
  blocks_[static_cast<std::size_t>(current_)] = Block{base_point, {}};
}

void BlockTable::Add(const CircleEntity& circle) {
  if (current_ == kMissing) return;
  blocks_[static_cast<std::size_t>(current_)].items.push_back(Item{true, circle, {}, kMissing});
}

void BlockTable::Add(InsertEntity insert) {
  if (current_ == kMissing) return;
  blocks_[static_cast<std::size_t>(current_)].items.push_back(Item{false, {}, std::move(insert), kMissing});
}

void BlockTable::Resolve() {
  for (Block& block : blocks_) {
    for (Item& item : block.items) {
      if (!item.is_circle) item.block = Find(item.insert.block_key);
    }
  }
}

int BlockTable::Find(const std::string& block_key) const {
  const auto found = index_.find(block_key);
  return found == index_.end() ? kMissing : found->second;
}

}  // namespace velunor
