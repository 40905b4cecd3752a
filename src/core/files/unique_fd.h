/*
 * Owns one file descriptor and closes it when destroyed; a move leaves the source holding -1.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace quillora {

// Owns a file descriptor; closes it unless released first.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // The temporary takes the new descriptor and, after the swap, closes the old one. A self-move
    // gets its own descriptor back.
    UniqueFd(std::move(other)).Swap(*this);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Swap(UniqueFd& other) noexcept { std::swap(fd_, other.fd_); }

 private:
  int fd_ = -1;
};

}  // namespace quillora
