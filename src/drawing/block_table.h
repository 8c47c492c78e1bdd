#ifndef VELUNOR_DRAWING_BLOCK_TABLE_H_
#define VELUNOR_DRAWING_BLOCK_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "drawing/growing_bytes.h"
#include "entity/entity_records.h"
#include "text/message.h"

namespace velunor {

// A block of the table, by its place there.
struct BlockId {
  std::uint32_t index;
  friend bool operator==(BlockId, BlockId) = default;
};
inline constexpr BlockId kMissingBlock{UINT32_MAX};

// What a block holds, entity by entity, once the names of blocks are linked to the blocks.
struct BlockInsert {  // an INSERT or MINSERT
  ArrayReference placement;
  BlockId block = kMissingBlock;
};
struct BlockGraphics {  // the graphics of a dimension or a table
  BlockId block = kMissingBlock;
};
struct BeyondRangeEntity {};  // an entity with a value beyond the double range, to be counted
struct DotWithWidth {         // a round polyline drawn with a width: a mark, to be counted
  CircleEntity circle;        // where it is, for a picture
};
struct DrawnItem {  // what an outline draws of an entity, by its place in the outline's own store
  std::uint32_t index = 0;
};
// A new kind of entity is one more alternative, and its fields in block_table.cpp.
using BlockItem = std::variant<CircleEntity, BlockInsert, BlockGraphics, BeyondRangeEntity,
                               DotWithWidth, DrawnItem>;

// Whether the item places a block; the block that it places (kMissingBlock for one that places
// none or names no block of the table).
bool PlacesBlock(const BlockItem& item);
BlockId BlockOf(const BlockItem& item);

// The block definitions would take more memory than a drawing may have them take.
class TooLargeBlocks : public MessageError {
 public:
  TooLargeBlocks()
      : MessageError(
            Message(Translatable("the block definitions take more than 2 GiB of memory"))) {}
};

// The block definitions of a drawing, with only what places or leaves out holes: each block's
// base point and its items (circles and the round shapes of a hole list, references, the graphics
// of dimensions and tables, what is counted as left out), in file order. They are kept compactly,
// as bytes that hold only the values that differ from the defaults: an item takes less memory than
// its text in the file; each block adds a fixed part (its place and its key).
// The text of an entity in a block, as Next gives it back: views into the table.
struct ItemText {
  std::string_view layer;
  std::string_view handle;
};

class BlockTable {
 public:
  // The most memory the table may take.
  static constexpr std::size_t kMostBytes = std::size_t{2} << 30;

  // With `keeps_text`, each entity's layer and handle are kept too.
  explicit BlockTable(bool keeps_text = false) : keeps_text_(keeps_text) {}
  // From now on, before the first block, the text of each entity is kept too.
  void KeepText() { keeps_text_ = true; }

  // Starts the definition of a block, under the key of its name (see NameKey); entities added
  // from now on belong to it. A later block of the same key takes the place of the earlier one.
  // A block whose base point was beyond the double range places nothing; its references are
  // counted as such.
  void BeginBlock(std::string_view key, const Vector3& base_point, bool beyond_range = false);
  void EndBlock() { defining_ = false; }
  // Adds an entity to the block being defined; outside a definition, does nothing. An item that
  // places a block names it by `block_key`, to be linked by Resolve. Its text is kept where the
  // table keeps text (layer "0" and no handle where `text` is nullptr).
  void Add(const BlockItem& item, std::string_view block_key = {},
           const EntityText* text = nullptr);
  // Links every item that places a block to the block of its key (kMissingBlock when there is
  // none).
  void Resolve();

  // The block of that key, or kMissingBlock. After Resolve.
  BlockId Find(std::string_view block_key) const;
  std::size_t size() const { return blocks_.size(); }
  Vector3 BasePoint(BlockId block) const;
  bool BasePointBeyondRange(BlockId block) const;

  // A block's entities are read one at a time from a place in the table: from First(block), each
  // Next gives the entity there and the place of the one after it, until the place is End(block).
  std::size_t First(BlockId block) const;
  std::size_t End(BlockId block) const;
  // With `text`, also the entity's text, where the table keeps it.
  std::size_t Next(std::size_t at, BlockItem& item, ItemText* text = nullptr) const;

 private:
  // Where a block starts: in bytes_ (the base point, then the entities) and in names_ (the key).
  // Blocks lie one after the other in both, so each ends where the next one starts.
  struct Block {
    std::uint32_t begin;
    std::uint32_t name_begin;
  };
  std::string_view KeyOf(std::uint32_t block) const;
  void CheckSize() const;

  GrowingBytes bytes_;
  GrowingBytes names_;
  GrowingArray<Block> blocks_;
  std::vector<std::uint32_t> by_key_;  // block indexes sorted by key, the latest of a key last
  bool defining_ = false;
  bool keeps_text_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_BLOCK_TABLE_H_
