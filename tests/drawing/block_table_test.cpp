// The compact block table gives back every value it was given, and finds blocks by name.

#include "drawing/block_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace velunor {
namespace {

// Compares the bytes, because == takes -0.0 and 0 as equal and would not notice a sign lost in
// storage.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const Vector3& got, const Vector3& want, const std::string& what) {
  EXPECT_TRUE(SameBits(got.x, want.x) && SameBits(got.y, want.y) && SameBits(got.z, want.z))
      << what;
}

// Next fills `item` and returns the place of the item after it, so a place is only ever passed
// back, never counted up by one. A block without items starts at its end and gives an empty
// vector.
std::vector<BlockItem> ItemsOf(const BlockTable& table, BlockId block) {
  std::vector<BlockItem> items;
  BlockItem item;
  for (std::size_t at = table.First(block); at < table.End(block);) {
    at = table.Next(at, item);
    items.push_back(item);
  }
  return items;
}

TEST(BlockTable, GivesBackEveryValueAndFindsBlocksByName) {
  // The smallest positive double: a detour through float would turn it into 0, and the 1e308 below
  // into infinity.
  const double tiny = std::numeric_limits<double>::denorm_min();
  const CircleEntity plain{{0, 0, 0}, 1, {0, 0, 1}};
  const CircleEntity odd{{-0.0, 1e308, tiny}, -2.5, {0, -0.0, -1}};
  // All the numbers differ, so two fields that changed places fail a check below.
  const BlockInsert everything{{{{1, 2, 3}, {4, 5, 6}, 7, {0.1, 0.2, 0.3}}, 8, 9, 10, 11}};

  BlockTable table;
  table.Add(plain);  // outside a definition: not kept
  table.BeginBlock("OUTER", {-0.0, 0, 5});
  table.Add(plain);
  table.Add(odd);
  // INNER is not begun yet here; the name becomes an id only in Resolve, which must therefore come
  // after the last block.
  table.Add(everything, "INNER");
  table.Add(BeyondRangeEntity{});
  table.Add(BlockInsert{}, "NOWHERE");
  table.Add(BlockGraphics{}, "*D1");
  table.EndBlock();
  table.BeginBlock("INNER", {}, true);
  // The earlier INNER was never ended: beginning a block also closes the one before it, and the
  // circle added next goes to the newer one.
  table.BeginBlock("INNER", {1, 1, 1});  // a later block of the same key takes its place
  table.Add(plain);
  table.BeginBlock("*D1", {});
  table.Resolve();

  // The replaced block keeps its place: OUTER is 0, the two INNERs are 1 and 2, and *D1 is 3.
  ASSERT_EQ(table.size(), 4u);
  const BlockId outer = table.Find("OUTER");
  const BlockId inner = table.Find("INNER");
  EXPECT_EQ(outer, BlockId{0});
  EXPECT_EQ(inner, BlockId{2});
  EXPECT_EQ(table.Find("MISSING"), kMissingBlock);
  ExpectSame(table.BasePoint(outer), {-0.0, 0, 5}, "base point");
  EXPECT_FALSE(table.BasePointBeyondRange(inner));
  EXPECT_TRUE(table.BasePointBeyondRange(BlockId{1}));

  const std::vector<BlockItem> items = ItemsOf(table, outer);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<CircleEntity>(items[0]));
  const CircleEntity& circle = std::get<CircleEntity>(items[1]);
  ExpectSame(circle.centre, odd.centre, "centre");
  EXPECT_TRUE(SameBits(circle.radius, odd.radius));
  ExpectSame(circle.extrusion, odd.extrusion, "extrusion");
  const BlockInsert& insert = std::get<BlockInsert>(items[2]);
  EXPECT_EQ(insert.block, inner);
  const ArrayReference& placed = insert.placement;
  ExpectSame(placed.reference.insertion_point, {1, 2, 3}, "insertion point");
  ExpectSame(placed.reference.scale, {4, 5, 6}, "scale");
  ExpectSame(placed.reference.extrusion, {0.1, 0.2, 0.3}, "reference extrusion");
  EXPECT_EQ(placed.reference.rotation_degrees, 7);
  EXPECT_EQ(placed.columns, 8);
  EXPECT_EQ(placed.rows, 9);
  EXPECT_EQ(placed.column_spacing, 10);
  EXPECT_EQ(placed.row_spacing, 11);
  EXPECT_TRUE(std::holds_alternative<BeyondRangeEntity>(items[3]));
  // No block was named NOWHERE, so the insert stays in the list but points to no block.
  EXPECT_EQ(std::get<BlockInsert>(items[4]).block, kMissingBlock);
  ExpectSame(std::get<BlockInsert>(items[4]).placement.reference.scale, {1, 1, 1}, "default scale");
  EXPECT_EQ(std::get<BlockGraphics>(items[5]).block, table.Find("*D1"));
  EXPECT_EQ(ItemsOf(table, inner).size(), 1u);
  EXPECT_TRUE(ItemsOf(table, BlockId{1}).empty());
}

}  // namespace
}  // namespace velunor
