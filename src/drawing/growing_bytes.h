#ifndef VELUNOR_DRAWING_GROWING_BYTES_H_
#define VELUNOR_DRAWING_GROWING_BYTES_H_

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace velunor {

// An array of plain values in one block of memory that grows with realloc. The C library grows
// a large block by remapping its pages rather than copying them, so the values are held once
// while it grows, not twice as while a std::vector moves them; pages not yet written take no
// memory.
template <typename T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowingArray() = default;
  GrowingArray(const GrowingArray&) = delete;
  GrowingArray& operator=(const GrowingArray&) = delete;
  ~GrowingArray() { std::free(data_); }

  void Append(const T* values, std::size_t count) {
    if (count == 0) return;  // `values` may then be null, which memcpy never takes
    if (size_ + count > capacity_) Grow(size_ + count);
    std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  void push_back(const T& value) { Append(&value, 1); }

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t bytes() const { return size_ * sizeof(T); }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = capacity_ + capacity_ / 2 + 64;
    if (capacity < needed) capacity = needed;
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

using GrowingBytes = GrowingArray<char>;

}  // namespace velunor

#endif  // VELUNOR_DRAWING_GROWING_BYTES_H_
