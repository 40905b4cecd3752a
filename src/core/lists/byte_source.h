#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/scratch_file.h"
#include "core/files/unique_fd.h"

namespace quillora::lists {

// A list's bytes, read from the start more than once.
class Source {
 public:
  virtual ~Source() = default;
  // Up to size bytes; 0 at the end, -1 with errno on failure.
  virtual ssize_t Read(char* buffer, std::size_t size) = 0;
  // False with errno on failure.
  virtual bool Rewind() = 0;
};

// Bytes in memory, which must outlive it.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ssize_t Read(char* buffer, std::size_t size) override;
  bool Rewind() override;

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// An open file, a pipe too: a pipe is read once, and what passes is kept in
// a scratch file for the passes after the first. Read raises Exception,
// naming the folder, when that copy cannot be written.
class FileSource : public Source {
 public:
  explicit FileSource(UniqueFd fd) : fd_(std::move(fd)) {}
  // Before the first read; false with errno when the file cannot be read.
  // Raises Exception when a pipe's copy cannot be made.
  bool Prepare();
  ssize_t Read(char* buffer, std::size_t size) override;
  bool Rewind() override;

 private:
  UniqueFd fd_;
  std::optional<ScratchFile> spool_;
  bool replaying_ = false;
};

// What errno says of a failure, for a message.
std::string Reason(int error);

}  // namespace quillora::lists
