#ifndef VELUNOR_PLATFORM_UNIQUE_FD_H_
#define VELUNOR_PLATFORM_UNIQUE_FD_H_

namespace velunor {

// Owns one open file descriptor and closes it on destruction, never throwing.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  // Closes the descriptor, ignoring the result; for error paths only.
  void Reset();

 private:
  int fd_ = -1;
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_UNIQUE_FD_H_
