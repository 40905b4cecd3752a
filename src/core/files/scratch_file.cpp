#include "core/files/scratch_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/exception.h"

namespace quillora {

ScratchFile::ScratchFile(const std::string& folder)
    : fd_(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600)) {
  if (!fd_ && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files on this filesystem: a named one, unlinked at once.
    std::string name = folder + "/quillora-XXXXXX";
    fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd_) ::unlink(name.c_str());
  }
  if (!fd_) throw Exception("Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
}

std::string ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace quillora
