/*
 * Gives the parser a list's bytes pass after pass. MemorySource moves a position over a view.
 * FileSource reads its descriptor once, appends each chunk to the scratch copy, and on a rewind
 * replays that copy before going on in the file.
 */
#include "core/lists/byte_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/text/system_reason.h"

namespace quillora::lists {

ssize_t MemorySource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size() - pos_);
  std::copy_n(bytes_.data() + pos_, n, buffer);
  pos_ += n;
  return static_cast<ssize_t>(n);
}

bool MemorySource::Rewind() {
  pos_ = 0;
  return true;
}

ssize_t FileSource::Read(char* buffer, std::size_t size) {
  ssize_t n;
  if (replaying_) {
    do n = ::read(spool_.fd(), buffer, size);
    while (n < 0 && errno == EINTR);
    // A read from the copy that returns bytes or fails goes back as it is; 0 ends the pass only
    // once the file was read to its end.
    if (n != 0 || ended_) return n;
    replaying_ = false;  // the copy is at its end, where the file goes on
  }
  do n = ::read(fd_.get(), buffer, size);
  while (n < 0 && errno == EINTR);
  if (n == 0) ended_ = true;
  if (n > 0) {
    for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
      const ssize_t w = ::write(spool_.fd(), buffer + done, static_cast<std::size_t>(n) - done);
      if (w < 0 && errno == EINTR) continue;
      // Not the list's fault: say where the copy could not go.
      if (w <= 0) {
        throw Exception(Message("Cannot copy the list into a temporary file in %1: %2",
                                {spool_.folder(), Reason(w < 0 ? errno : ENOSPC)}));
      }
      done += static_cast<std::size_t>(w);
    }
  }
  return n;
}

bool FileSource::Rewind() {
  replaying_ = true;
  // Only the copy is rewound; the file's own descriptor stays where reading stopped.
  return ::lseek(spool_.fd(), 0, SEEK_SET) == 0;
}

std::string Reason(int error) { return SystemReason(error); }

}  // namespace quillora::lists
