#ifndef VELUNOR_DRAWING_BLOCK_TABLE_H_
#define VELUNOR_DRAWING_BLOCK_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/placement.h"

namespace velunor {

// A CIRCLE entity as the drawing holds it: centre in its object coordinates.
struct CircleEntity {
  Vector3 centre;
  double radius = 0;
  Vector3 extrusion{0, 0, 1};
};

// An INSERT (or MINSERT) entity: a block placed once, or as an array of rows and columns.
struct InsertEntity {
  std::string block_key;  // NameKey of the block's name
  BlockReference reference;
  std::int64_t columns = 1;
  std::int64_t rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
};

// The block definitions of a drawing, with only what places circles: each block's base point and
// its CIRCLE and INSERT entities, in file order. Memory grows with those alone.
class BlockTable {
 public:
  static constexpr int kMissing = -1;

  struct Item {
    bool is_circle;
    CircleEntity circle;
    InsertEntity insert;
    int block = kMissing;  // the inserted block, once Resolve has run
  };
  struct Block {
    Vector3 base_point;
    std::vector<Item> items;
  };

  // Starts the definition of a block; entities added from now on belong to it. A second block of
  // the same name replaces the first.
  void BeginBlock(std::string_view name, const Vector3& base_point);
  void EndBlock() { current_ = kMissing; }
  // Adds an entity to the block being defined; outside a definition, does nothing.
  void Add(const CircleEntity& circle);
  void Add(InsertEntity insert);
  // Links every INSERT inside a block to the block it names (kMissing when there is none).
  void Resolve();

  // The block of that key, or kMissing.
  int Find(const std::string& block_key) const;
  const Block& block(int index) const { return blocks_[static_cast<std::size_t>(index)]; }
  std::size_t size() const { return blocks_.size(); }

 private:
  std::vector<Block> blocks_;
  std::unordered_map<std::string, int> index_;
  int current_ = kMissing;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_BLOCK_TABLE_H_
