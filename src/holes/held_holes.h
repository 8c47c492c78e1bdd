#ifndef VELUNOR_HOLES_HELD_HOLES_H_
#define VELUNOR_HOLES_HELD_HOLES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csv/hole_csv_writer.h"
#include "holes/growing_list.h"
#include "text/message.h"

namespace velunor {

// The numbers of a hole as they are written: converted, rounded, the diameter too.
struct WrittenNumbers {
  double x = 0, y = 0, z = 0, r = 0, d = 0;
};

// The most holes a list holds: past them it fails rather than take memory without end.
inline constexpr std::uint64_t kMostHeldHoles = 10'000'000;

// A hole list that would hold more holes than it may.
class TooManyHoles : public MessageError {
 public:
  explicit TooManyHoles(std::uint64_t most);
};

// The handles that a list may hold: 16 MiB, and 64 bytes for each hole held.
inline constexpr std::uint64_t kMostHandleBytes = 16 << 20;
inline constexpr std::uint64_t kHandleBytesPerHole = 64;

// A hole list whose handles would take more memory than it may.
class HandlesTooLong : public MessageError {
 public:
  HandlesTooLong();
};

// The holes of a list that must see them all before it writes one (to leave out repeats, number
// tools, make the hole table or the drill order), in file order, compactly: the numbers, and the
// text as indices of the few layers and shapes there are, the handles (only where written) in one
// string, a handle the same as the hole's before it (the copies of an array) kept once. 48 bytes
// a hole, and where handles are written 8 more and the handle.
class HeldHoles {
 public:
  HeldHoles(bool keeps_handles, std::uint64_t most = kMostHeldHoles)
      : keeps_handles_(keeps_handles), most_(most) {}

  // Throws TooManyHoles past `most` holes, and HandlesTooLong past kMostHandleBytes and
  // kHandleBytesPerHole, having kept nothing.
  void Add(const WrittenNumbers& numbers, const FoundHole& row);
  std::size_t size() const { return numbers_.size(); }
  const GrowingList<WrittenNumbers>& numbers() const { return numbers_; }
  bool hidden(std::size_t hole) const { return texts_[hole].hidden; }
  // The line of a hole, with its tool.
  HoleLine Line(std::size_t hole, std::uint32_t tool) const;

 private:
  // Distinct texts, each kept once.
  class Names {
   public:
    std::uint32_t Add(std::string_view name);
    std::string_view operator[](std::uint32_t at) const { return *names_[at]; }

   private:
    // Looked up by view: a name already kept costs no copy.
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
      }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
    std::vector<const std::string*> names_;  // the keys of index_, which stay where they are
  };
  // The handles held fit in 32 bits of offset: 16 MiB and 64 bytes for each of 10,000,000 holes.
  static_assert(kMostHandleBytes + kHandleBytesPerHole * kMostHeldHoles < (std::uint64_t{1} << 32));
  struct Text {
    std::uint32_t layer;
    std::uint16_t shape;
    bool hidden;
  };
  // Where a hole's handle lies in handles_, kept only where handles are.
  struct Handle {
    std::uint32_t start;
    std::uint32_t end;
  };
  std::string_view HandleOf(std::size_t hole) const;

  bool keeps_handles_;
  std::uint64_t most_;
  GrowingList<WrittenNumbers> numbers_;
  GrowingList<Text> texts_;
  GrowingList<Handle> handle_places_;
  Names layers_;
  Names shapes_;
  std::string handles_;
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_HELD_HOLES_H_
