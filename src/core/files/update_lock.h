#pragma once

#include <chrono>
#include <string>

#include "core/base/exception.h"
#include "core/files/unique_fd.h"

namespace quillora {

// How long a writer of a file waits for another writer to finish with it: a
// save takes milliseconds, so this much means the other one is stuck.
inline constexpr std::chrono::seconds kUpdatePatience{5};

// Another writer kept the file beyond the patience given.
class FileBusy : public Exception {
 public:
  using Exception::Exception;
};

// The right to read a file, merge into it and replace it, held by one
// writer at a time (processes and objects alike) from before the read
// until after the replacement is in place, so that no writer replaces the
// file with a merge over content that another writer has replaced since.
// Readers need none: a replacement is atomic.
//
// The lock is the file's own (flock), taken again whenever the file was
// replaced while this writer waited for it, so that nothing beside the file
// is left behind; a file that does not exist yet is locked through its
// folder. Where the system keeps no locks (or the file cannot be opened, or
// is no regular file, which the read or the write then refuses by name)
// nothing is locked and the writer goes on as it would alone.
class UpdateLock {
 public:
  // Raises FileBusy, naming the file, when another writer holds it longer
  // than patience.
  explicit UpdateLock(const std::string& path, std::chrono::milliseconds patience = kUpdatePatience);

  // The file as locked, open for reading from its start; -1 when there was
  // no file, or nothing could be locked.
  int file() const { return isFile_ ? fd_.get() : -1; }

 private:
  UniqueFd fd_;  // the file, or its folder while the file does not exist
  bool isFile_ = false;
};

}  // namespace quillora
