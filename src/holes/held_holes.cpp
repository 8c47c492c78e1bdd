/*
 * Stores holes in parallel lists, numbers and text, in order of arrival, and puts the line of one
 * together again when asked. Repeated layer and shape names become indices into lists of distinct
 * names, while handles run on in one string, cut apart by their stored ends.
 */
#include "holes/held_holes.h"

namespace velunor {

TooManyHoles::TooManyHoles(std::uint64_t most)
    : MessageError(Message(Translatable("more than %s holes to hold for leaving out repeats, "
                                        "tools, the hole table or the drill order: give "
                                        "--keep-repeats without those to write them as they come"),
                           most)) {}

std::uint32_t HeldHoles::Names::Add(std::string_view name) {
  if (const auto kept = index_.find(name); kept != index_.end()) return kept->second;
  const auto [at, added] =
      index_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()));
  names_.push_back(&at->first);
  return at->second;
}

void HeldHoles::Add(const HoleNumbers& numbers, const HoleRow& row) {
  if (numbers_.size() >= most_) throw TooManyHoles(most_);
  if (keeps_handles_) handles_ += row.handle;
  numbers_.push_back(numbers);
  texts_.push_back({handles_.size(), layers_.Add(row.layer),
                    static_cast<std::uint16_t>(shapes_.Add(row.shape)), row.hidden});
}

HoleLine HeldHoles::Line(std::size_t hole, std::uint32_t tool) const {
  const HoleNumbers& n = numbers_[hole];
  const Text& text = texts_[hole];
  // A handle starts where the one before it ended: with ends 2 and 5, hole 1 has the three
  // characters from 2. Where handles are not kept, both ends are 0 and the view is empty.
  const std::uint64_t handle_start = hole == 0 ? 0 : texts_[hole - 1].handle_end;
  return {n.x,
          n.y,
          n.z,
          n.r,
          n.d,
          shapes_[text.shape],
          layers_[text.layer],
          std::string_view(handles_).substr(handle_start, text.handle_end - handle_start),
          tool};
}

}  // namespace velunor
