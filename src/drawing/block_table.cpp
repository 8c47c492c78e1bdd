/*
 * Packs the block definitions of a drawing into one byte array and reads them back entity by
 * entity. BeginBlock writes a block's base point and key, and Add appends the entities that follow
 * until EndBlock. References hold only a key at first; Resolve sorts the blocks by key and writes
 * the block's index into each reference, so it must run after the last Add and before Find.
 * Readers go from First to End through Next. Put and Take functions come in pairs that must agree
 * in field order and widths, as the bytes carry no other description of themselves.
 */
#include "drawing/block_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace velunor {
namespace {

// The bytes of an entity: its kind (the index of its alternative in BlockItem), then what that
// kind holds. Values are written as a mask of the fields that differ from their defaults, then
// those fields' doubles; so a value costs eight bytes only where the text gave it, in at least
// five bytes of its own ("10\n1\n"). An item that places a block holds, right after its kind,
// the block (found by Resolve) and the key that names it.
using Kind = std::uint8_t;
using FieldMask = std::uint16_t;

template <std::size_t N>
using Fields = std::array<double, N>;

constexpr Fields<3> kPointDefaults{0, 0, 0};
constexpr Fields<8> kCircleDefaults{0, 0, 0, 0, 0, 0, 1, 0};
// The ones are the three scales, the column and row counts, and the last coordinate of the
// extrusion. A plain reference at (100, 50, 0) thus stores two doubles under the mask 0x0003.
constexpr Fields<14> kReferenceDefaults{0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1};

// The shape that drew a circle is one more field, 0 for a CIRCLE.
Fields<8> CircleFields(const CircleEntity& c) {
  return {c.centre.x,    c.centre.y,    c.centre.z,    c.radius,
          c.extrusion.x, c.extrusion.y, c.extrusion.z, static_cast<double>(c.shape)};
}
CircleEntity CircleOf(const Fields<8>& f) {
  return {{f[0], f[1], f[2]}, f[3], {f[4], f[5], f[6]}, static_cast<Shape>(f[7])};
}

// The position of each value here is its mask bit and its index in kReferenceDefaults. ReferenceOf
// reads by the same positions, with the extrusion last at 11 to 13, so a change of order must be
// made in all three.
Fields<14> ReferenceFields(const ArrayReference& a) {
  const BlockReference& r = a.reference;
  return {
      r.insertion_point.x, r.insertion_point.y, r.insertion_point.z, r.scale.x,    r.scale.y,
      r.scale.z,           r.rotation_degrees,  a.columns,           a.rows,       a.column_spacing,
      a.row_spacing,       r.extrusion.x,       r.extrusion.y,       r.extrusion.z};
}
ArrayReference ReferenceOf(const Fields<14>& f) {
  return {{{f[0], f[1], f[2]}, {f[3], f[4], f[5]}, f[6], {f[11], f[12], f[13]}},
          f[7],
          f[8],
          f[9],
          f[10]};
}

template <typename Value>
void Put(GrowingBytes& bytes, const Value& value) {
  bytes.Append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <typename Value>
Value Take(const char* bytes, std::size_t& at) {
  Value value;
  // Entries follow each other without padding, so a double may start at any address; copying
  // avoids a misaligned read.
  std::memcpy(&value, bytes + at, sizeof value);
  at += sizeof value;
  return value;
}

// Compared bit for bit: -0 is not the default 0, and is kept.
bool IsDefault(double value, double default_value) {
  return std::memcmp(&value, &default_value, sizeof value) == 0;
}

// The mask's bit beyond the fields: the values of the entity were beyond the double range.
constexpr FieldMask kBeyondRangeBit = 0x8000;

template <std::size_t N>
void PutFields(GrowingBytes& bytes, const Fields<N>& values, const Fields<N>& defaults,
               FieldMask flags = 0) {
  // Keeps the field bits below bit 15, which carries the flag. The largest set, a reference, uses
  // bits 0 to 13.
  static_assert(N < 15);
  FieldMask mask = flags;
  for (std::size_t i = 0; i < N; ++i) {
    // A circle at (10, 0, 0) of radius 5 with the default extrusion and shape sets bits 0 and 3:
    // the mask is 0x0009, and 2 + 16 bytes follow the kind byte.
    mask |= IsDefault(values[i], defaults[i]) ? 0 : FieldMask(1u << i);
  }
  Put(bytes, mask);
  for (std::size_t i = 0; i < N; ++i) {
    if (mask & (1u << i)) Put(bytes, values[i]);
  }
}

template <std::size_t N>
Fields<N> TakeFields(const char* bytes, std::size_t& at, const Fields<N>& defaults) {
  // Fields whose bit is clear were not written and keep these defaults, so the caller must pass
  // the same ones as PutFields was given. The flag bit lies beyond the loop and is ignored here.
  Fields<N> values = defaults;
  const auto mask = Take<FieldMask>(bytes, at);
  for (std::size_t i = 0; i < N; ++i) {
    if (mask & (1u << i)) values[i] = Take<double>(bytes, at);
  }
  return values;
}

void PutBlockSlot(GrowingBytes& bytes, std::string_view block_key) {
  // Holds the place of the block's index, which may not be known yet as a block can be defined
  // after its first use. Resolve overwrites it without moving any byte.
  Put(bytes, kMissingBlock);
  Put(bytes, static_cast<std::uint32_t>(block_key.size()));
  bytes.Append(block_key.data(), block_key.size());
}
BlockId TakeBlockSlot(const char* bytes, std::size_t& at) {
  const auto block = Take<BlockId>(bytes, at);
  // The right side is evaluated first, so `at` is already past the length when the key's size is
  // added to it.
  at += Take<std::uint32_t>(bytes, at);  // the key, needed only by Resolve
  return block;
}

void PutItem(GrowingBytes& bytes, const CircleEntity& circle, std::string_view) {
  PutFields(bytes, CircleFields(circle), kCircleDefaults);
}
void PutItem(GrowingBytes& bytes, const BlockInsert& insert, std::string_view block_key) {
  PutBlockSlot(bytes, block_key);
  PutFields(bytes, ReferenceFields(insert.placement), kReferenceDefaults);
}
void PutItem(GrowingBytes& bytes, const BlockGraphics&, std::string_view block_key) {
  PutBlockSlot(bytes, block_key);
}
// The kind byte alone records such an entity.
void PutItem(GrowingBytes&, const BeyondRangeEntity&, std::string_view) {}
void PutItem(GrowingBytes& bytes, const DotWithWidth& dot, std::string_view) {
  PutFields(bytes, CircleFields(dot.circle), kCircleDefaults);
}

void PutItem(GrowingBytes& bytes, const DrawnItem& drawn, std::string_view) {
  Put(bytes, drawn.index);
}

void TakeItem(const char* bytes, std::size_t& at, CircleEntity& circle) {
  circle = CircleOf(TakeFields(bytes, at, kCircleDefaults));
}
void TakeItem(const char* bytes, std::size_t& at, BlockInsert& insert) {
  insert.block = TakeBlockSlot(bytes, at);
  insert.placement = ReferenceOf(TakeFields(bytes, at, kReferenceDefaults));
}
void TakeItem(const char* bytes, std::size_t& at, BlockGraphics& graphics) {
  graphics.block = TakeBlockSlot(bytes, at);
}
void TakeItem(const char*, std::size_t&, BeyondRangeEntity&) {}
void TakeItem(const char* bytes, std::size_t& at, DotWithWidth& dot) {
  dot.circle = CircleOf(TakeFields(bytes, at, kCircleDefaults));
}

void TakeItem(const char* bytes, std::size_t& at, DrawnItem& drawn) {
  drawn.index = Take<std::uint32_t>(bytes, at);
}

void PutText(GrowingBytes& bytes, std::string_view text) {
  Put(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.Append(text.data(), text.size());
}
std::string_view TakeText(const char* bytes, std::size_t& at) {
  const auto size = Take<std::uint32_t>(bytes, at);
  const std::string_view text(bytes + at, size);
  at += size;
  return text;
}

// An item of the kind given, with its fields at their defaults.
template <std::size_t... Kinds>
BlockItem ItemOfKind(Kind kind, std::index_sequence<Kinds...>) {
  // Starts as the first alternative, and the fold below replaces it with the one whose index
  // equals the kind.
  BlockItem item;
  ((kind == Kinds ? void(item.emplace<Kinds>()) : void()), ...);
  return item;
}

}  // namespace

bool PlacesBlock(const BlockItem& item) {
  return std::holds_alternative<BlockInsert>(item) || std::holds_alternative<BlockGraphics>(item);
}

BlockId BlockOf(const BlockItem& item) {
  if (const auto* insert = std::get_if<BlockInsert>(&item)) return insert->block;
  if (const auto* graphics = std::get_if<BlockGraphics>(&item)) return graphics->block;
  // Also the answer for a reference whose key matched no block; PlacesBlock tells the two cases
  // apart.
  return kMissingBlock;
}

void BlockTable::BeginBlock(std::string_view key, const Vector3& base_point, bool beyond_range) {
  const auto at = [](const GrowingBytes& bytes) {
    return static_cast<std::uint32_t>(bytes.size());
  };
  // The offsets are taken before anything is appended, so they mark where this block starts and,
  // through End and KeyOf, where the previous one stops.
  blocks_.push_back({at(bytes_), at(names_)});
  names_.Append(key.data(), key.size());
  PutFields(bytes_, Fields<3>{base_point.x, base_point.y, base_point.z}, kPointDefaults,
            beyond_range ? kBeyondRangeBit : 0);
  defining_ = true;
  CheckSize();
}

void BlockTable::Add(const BlockItem& item, std::string_view block_key, const EntityText* text) {
  if (!defining_) return;
  Put(bytes_, static_cast<Kind>(item.index()));
  std::visit([&](const auto& entity) { PutItem(bytes_, entity, block_key); }, item);
  // Next reads these two texts by the same flag, which the bytes do not record, so it must not
  // change once an entity is stored. They come after the item to leave the block slot right behind
  // the kind.
  if (keeps_text_) {
    PutText(bytes_, text != nullptr ? std::string_view(text->layer) : "0");
    PutText(bytes_, text != nullptr ? std::string_view(text->handle) : "");
  }
  CheckSize();
}

void BlockTable::CheckSize() const {
  // The last term counts the index that Resolve will build, four bytes a block, before it exists.
  const std::size_t total =
      bytes_.bytes() + names_.bytes() + blocks_.bytes() + sizeof(std::uint32_t) * blocks_.size();
  if (total > kMostBytes) throw TooLargeBlocks();
}

std::string_view BlockTable::KeyOf(std::uint32_t block) const {
  const std::size_t end =
      block + 1 < blocks_.size() ? blocks_[block + 1].name_begin : names_.size();
  return {names_.data() + blocks_[block].name_begin, end - blocks_[block].name_begin};
}

std::size_t BlockTable::End(BlockId block) const {
  return block.index + 1 < blocks_.size() ? blocks_[block.index + 1].begin : bytes_.size();
}

void BlockTable::Resolve() {
  by_key_.resize(blocks_.size());
  for (std::uint32_t i = 0; i < by_key_.size(); ++i) by_key_[i] = i;
  // Stability keeps blocks of equal key in file order, on which Find relies. With keys A, B, A the
  // order becomes 0, 2, 1, and Find of A gives block 2.
  std::stable_sort(by_key_.begin(), by_key_.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return KeyOf(a) < KeyOf(b); });
  // The slot of an item for its block lies right after its kind byte.
  for (BlockId block{0}; block.index < blocks_.size(); ++block.index) {
    BlockItem item;
    for (std::size_t at = First(block); at < End(block);) {
      const std::size_t start = at;
      at = Next(at, item);
      if (!PlacesBlock(item)) continue;
      // For an item at 100 the slot is at 101, the key's length at 105 and the key itself at 109.
      std::size_t name_at = start + sizeof(Kind) + sizeof(BlockId);
      const auto size = Take<std::uint32_t>(bytes_.data(), name_at);
      const BlockId placed = Find({bytes_.data() + name_at, size});
      std::memcpy(&bytes_[start + sizeof(Kind)], &placed, sizeof placed);
    }
  }
}

BlockId BlockTable::Find(std::string_view block_key) const {
  // The last of the blocks of that key: a later definition takes the place of an earlier one.
  const auto after =
      std::upper_bound(by_key_.begin(), by_key_.end(), block_key,
                       [this](std::string_view key, std::uint32_t b) { return key < KeyOf(b); });
  // Before Resolve the index is empty, so every key is missing.
  if (after == by_key_.begin() || KeyOf(*(after - 1)) != block_key) return kMissingBlock;
  return {*(after - 1)};
}

Vector3 BlockTable::BasePoint(BlockId block) const {
  std::size_t at = blocks_[block.index].begin;
  const Fields<3> base = TakeFields(bytes_.data(), at, kPointDefaults);
  return {base[0], base[1], base[2]};
}

bool BlockTable::BasePointBeyondRange(BlockId block) const {
  std::size_t at = blocks_[block.index].begin;
  return (Take<FieldMask>(bytes_.data(), at) & kBeyondRangeBit) != 0;
}

std::size_t BlockTable::First(BlockId block) const {
  std::size_t at = blocks_[block.index].begin;
  TakeFields(bytes_.data(), at, kPointDefaults);
  // Past the mask and the stored coordinates, whose size varies from block to block. For a block
  // without entities this equals End.
  return at;
}

std::size_t BlockTable::Next(std::size_t at, BlockItem& item, ItemText* text) const {
  const char* bytes = bytes_.data();
  const auto kind = Take<Kind>(bytes, at);
  // The caller's item is reused while the kind stays the same. Nothing of the previous entity
  // remains, since TakeItem assigns the fields anew.
  if (item.index() != kind) {
    item = ItemOfKind(kind, std::make_index_sequence<std::variant_size_v<BlockItem>>());
  }
  std::visit([&](auto& entity) { TakeItem(bytes, at, entity); }, item);
  if (keeps_text_) {
    // Read even when the caller wants no text, because the next entity starts only after both. If
    // the table keeps none, `*text` is left as it was.
    const std::string_view layer = TakeText(bytes, at);
    const std::string_view handle = TakeText(bytes, at);
    if (text != nullptr) *text = {layer, handle};
  }
  return at;
}

}  // namespace velunor
