#ifndef VELUNOR_ENTITY_REFERENCE_COPIES_H_
#define VELUNOR_ENTITY_REFERENCE_COPIES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "entity/entity_records.h"

namespace velunor {

// The copies of an array reference, without wrapping: columns times rows, where copies that
// would stand at one place are one copy (a spacing of 0 puts all columns, or rows, at one place).
// At most the largest count.
std::uint64_t CopyCount(const ArrayReference& placement);

// The block references that a reading of the entities met, as copies of each block name (as
// written): what they place is counted once the blocks are known, without a reading of the
// entities of its own. Past kMostNames names it keeps no more, and says so.
class ReferenceCopies {
 public:
  static constexpr std::size_t kMostNames = 100'000;

  void Add(const InsertEntity& insert);
  void Add(const ReferenceCopies& other);
  void Clear() {
    copies_.clear();
    too_many_ = false;
  }

  bool empty() const { return copies_.empty() && !too_many_; }
  // Whether some names were not kept: the counts are not whole.
  bool too_many() const { return too_many_; }
  // Looked up by a name's view, without a string made for it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  using Copies = std::unordered_map<std::string, std::uint64_t, NameHash, std::equal_to<>>;
  const Copies& copies() const { return copies_; }

 private:
  void Add(std::string_view name, std::uint64_t copies);

  Copies copies_;
  bool too_many_ = false;
};

}  // namespace velunor

#endif  // VELUNOR_ENTITY_REFERENCE_COPIES_H_
