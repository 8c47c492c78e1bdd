/*
 * Keeps the holes of a list in memory until they can be written. Add appends the numbers, the text
 * indices and, where wanted, the place of the handle to lists that run in step, so one index finds
 * a hole in them all. Line puts a hole together again from that index and the tool number it is
 * given.
 */
#include "holes/held_holes.h"

namespace velunor {

TooManyHoles::TooManyHoles(std::uint64_t most)
    : MessageError(Message(Translatable("more than %s holes to hold for leaving out repeats, "
                                        "tools, the hole table or the drill order: give "
                                        "--keep-repeats without those to write them as they come"),
                           most)) {}

// Gives a name its index, the count of names kept before it: the first gets 0, the second 1, and
// the first again 0.
std::uint32_t HeldHoles::Names::Add(std::string_view name) {
  if (const auto kept = index_.find(name); kept != index_.end()) return kept->second;
  const auto [at, added] =
      index_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()));
  names_.push_back(&at->first);
  return at->second;
}

HandlesTooLong::HandlesTooLong()
    : MessageError(Message(Translatable(
          "the holes' handles are too long to hold for leaving out repeats, tools, the hole "
          "table or the drill order: leave the handle column out"))) {}

// Both limits are tested before the first append, so a hole refused by them leaves the lists
// equally long.
void HeldHoles::Add(const WrittenNumbers& numbers, const FoundHole& row) {
  if (numbers_.size() >= most_) throw TooManyHoles(most_);
  if (keeps_handles_) {
    const std::size_t holes = numbers_.size();
    // Compared with the hole just before alone: a handle that comes back after another one is
    // stored again.
    if (holes > 0 && row.handle == HandleOf(holes - 1)) {
      handle_places_.push_back(handle_places_[holes - 1]);
    } else {
      // The limit grows with the holes: the first may bring it to 16 MiB + 64 bytes, the second to
      // 16 MiB + 128.
      if (handles_.size() + row.handle.size() >
          kMostHandleBytes + kHandleBytesPerHole * (holes + 1)) {
        throw HandlesTooLong();
      }
      const auto start = static_cast<std::uint32_t>(handles_.size());
      handles_ += row.handle;
      handle_places_.push_back({start, static_cast<std::uint32_t>(handles_.size())});
    }
  }
  numbers_.push_back(numbers);
  texts_.push_back(
      {layers_.Add(row.layer), static_cast<std::uint16_t>(shapes_.Add(row.shape)), row.hidden});
}

// Without handles handle_places_ stays empty, so it must not be indexed then.
std::string_view HeldHoles::HandleOf(std::size_t hole) const {
  if (!keeps_handles_) return {};
  const Handle& place = handle_places_[hole];
  return std::string_view(handles_).substr(place.start, place.end - place.start);
}

HoleLine HeldHoles::Line(std::size_t hole, std::uint32_t tool) const {
  const WrittenNumbers& n = numbers_[hole];
  const Text& text = texts_[hole];
  return {n.x, n.y, n.z, n.r, n.d, shapes_[text.shape], layers_[text.layer], HandleOf(hole), tool};
}

}  // namespace velunor
