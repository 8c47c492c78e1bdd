#ifndef VELUNOR_HOLES_GROWING_LIST_H_
#define VELUNOR_HOLES_GROWING_LIST_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace velunor {

// A list that grows without moving what it holds: in blocks of a fixed size, each allocated once.
// A vector that doubles copies everything it holds at each step, onto memory that is new each
// time; with hundreds of thousands of holes, that copying and the faulting-in of fresh pages took
// a fifth of a hole list's time.
template <typename T>
class GrowingList {
 public:
  void push_back(const T& value) {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
    blocks_.back()[size_ % kBlock] = value;
    ++size_;
  }
  const T& operator[](std::size_t at) const { return blocks_[at / kBlock][at % kBlock]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_GROWING_LIST_H_
