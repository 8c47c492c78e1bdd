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

HandlesTooLong::HandlesTooLong()
    : MessageError(Message(Translatable(
          "the holes' handles are too long to hold for leaving out repeats, tools, the hole "
          "table or the drill order: leave the handle column out"))) {}

void HeldHoles::Add(const WrittenNumbers& numbers, const FoundHole& row) {
  if (numbers_.size() >= most_) throw TooManyHoles(most_);
  std::uint64_t start = handles_.size(), end = handles_.size();
  if (keeps_handles_) {
    const Text* before = texts_.size() > 0 ? &texts_[texts_.size() - 1] : nullptr;
    if (before != nullptr && row.handle == HandleOf(*before)) {
      start = before->handle_start;
      end = before->handle_end;
    } else {
      if (handles_.size() + row.handle.size() >
          kMostHandleBytes + kHandleBytesPerHole * (numbers_.size() + 1)) {
        throw HandlesTooLong();
      }
      handles_ += row.handle;
      end = handles_.size();
    }
  }
  numbers_.push_back(numbers);
  texts_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end),
                    layers_.Add(row.layer), static_cast<std::uint16_t>(shapes_.Add(row.shape)),
                    row.hidden});
}

std::string_view HeldHoles::HandleOf(const Text& text) const {
  return std::string_view(handles_).substr(text.handle_start, text.handle_end - text.handle_start);
}

HoleLine HeldHoles::Line(std::size_t hole, std::uint32_t tool) const {
  const WrittenNumbers& n = numbers_[hole];
  const Text& text = texts_[hole];
  return {n.x, n.y, n.z, n.r, n.d, shapes_[text.shape], layers_[text.layer], HandleOf(text), tool};
}

}  // namespace velunor
