/*
 * Makes a private read-write file with no name, gives libraries a /proc name for it, and picks the
 * temporary folder. WriteTrouble finds why a file takes no more data by writing a trial block past
 * its end and cutting it off again.
 */
#include "core/files/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/text/system_reason.h"

namespace quillora {

ScratchFile::ScratchFile(const std::string& folder)
    : folder_(folder), fd_(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600)) {
  // Only these errors mean the file system has no unnamed files; any other error, such as a
  // missing folder, goes straight to the exception.
  if (!fd_ && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files on this filesystem: a named one, unlinked at once.
    std::string name = folder + "/quillora-XXXXXX";
    fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd_) ::unlink(name.c_str());
  }
  if (!fd_) throw Exception(Message("Cannot create a temporary file in %1: %2", {folder, SystemReason(errno)}));
}

std::string ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

std::string WriteTrouble(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return SystemReason(errno);
  // More than a block's slack, so that a full disk shows.
  static const std::string probe(1 << 16, '\0');
  const ssize_t n = ::pwrite(fd, probe.data(), probe.size(), st.st_size);
  const int error = errno;
  if (::ftruncate(fd, st.st_size) != 0 && n >= 0) return SystemReason(errno);
  if (n < 0) return SystemReason(error);
  // A short write of the 65536-byte probe means the disk filled part way, so it is reported as
  // ENOSPC.
  return n < static_cast<ssize_t>(probe.size()) ? SystemReason(ENOSPC) : "";
}

}  // namespace quillora
