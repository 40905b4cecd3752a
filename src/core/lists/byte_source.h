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

// An open file, a pipe too, read once: what passes is kept in a scratch
// file for the passes after the first, so that they see exactly the list
// the first pass checked, whatever is written to the file meanwhile. A
// pass rewound before the end goes on in the file past what was kept.
class FileSource : public Source {
 public:
  // Raises Exception when the copy cannot be made.
  explicit FileSource(UniqueFd fd) : fd_(std::move(fd)), spool_(TemporaryFolder()) {}
  ssize_t Read(char* buffer, std::size_t size) override;
  bool Rewind() override;
  // The copy of what has been read so far.
  const ScratchFile& copy() const { return spool_; }

 private:
  UniqueFd fd_;
  ScratchFile spool_;
  bool replaying_ = false;
  bool ended_ = false;  // the file read to its end
};

// What errno says of a failure, for a message.
std::string Reason(int error);

}  // namespace quillora::lists
