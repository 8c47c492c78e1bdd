#ifndef VELUNOR_DRAWING_BLOCK_TABLE_H_
#define VELUNOR_DRAWING_BLOCK_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/growing_bytes.h"
#include "drawing/placement.h"

namespace velunor {

// A CIRCLE entity as the drawing holds it: centre in its object coordinates.
struct CircleEntity {
  Vector3 centre;
  double radius = 0;
  Vector3 extrusion{0, 0, 1};
};

// Where an INSERT (or MINSERT) entity places its block: once, or as an array of rows and columns.
// The counts are whole numbers of at least 1.
struct ArrayReference {
  BlockReference reference;
  double columns = 1;
  double rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
};

// An INSERT entity as read: the key of the block's name (NameKey) and where it places it.
struct InsertEntity {
  std::string block_key;
  ArrayReference placement;
};

// A block of the table, by its place there.
struct BlockId {
  std::uint32_t index;
  friend bool operator==(BlockId, BlockId) = default;
};
inline constexpr BlockId kMissingBlock{UINT32_MAX};

// The block definitions would take more memory than a drawing may have them take.
class TooLargeBlocks : public std::runtime_error {
 public:
  TooLargeBlocks() : std::runtime_error("the block definitions take more than 2 GiB of memory") {}
};

// The block definitions of a drawing, with only what places circles: each block's base point and
// its CIRCLE and INSERT entities, in file order. They are kept compactly, as bytes that hold only
// the values that differ from the defaults: a block takes less memory than its text in the file.
class BlockTable {
 public:
  // The most memory the table may take.
  static constexpr std::size_t kMostBytes = std::size_t{2} << 30;

  // One entity of a block, as Next gives it back.
  struct Item {
    enum class Kind : std::uint8_t { kCircle, kInsert, kBeyondRange };
    Kind kind;
    CircleEntity circle;       // for kCircle
    ArrayReference placement;  // for kInsert
    BlockId block;             // for kInsert: the block it places, once Resolve has run
  };

  // Starts the definition of a block; entities added from now on belong to it. A later block of
  // the same name takes the place of the earlier one. A block whose base point was beyond the
  // double range places nothing; its references are counted as such.
  void BeginBlock(std::string_view name, const Vector3& base_point, bool beyond_range = false);
  void EndBlock() { defining_ = false; }
  // Adds an entity to the block being defined; outside a definition, does nothing. An entity with
  // a value beyond the double range is kept as such, to be counted where it is placed.
  void Add(const CircleEntity& circle);
  void Add(const InsertEntity& insert);
  void AddBeyondRange();
  // Links every INSERT to the block it names (kMissingBlock when there is none).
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
  std::size_t Next(std::size_t at, Item& item) const;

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
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_BLOCK_TABLE_H_
