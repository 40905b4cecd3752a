/*
 * Implements WriteFileAtomically by writing a hidden temporary file in the target's folder and
 * renaming it over the target. Replace runs the steps in order: it follows symbolic links,
 * requires an existing target to be a regular file the effective user may write, creates the
 * temporary file, copies mode and owner, writes, fsyncs and closes, renames, then syncs the
 * folder. Any failed step returns false, and TempFile's destructor then removes the temporary
 * file, leaving the old one as it was.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

#include "core/exception.h"

namespace quillora {
namespace {

// Up to and including the last "/"; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at, which need not exist yet.
std::optional<std::string> FollowLinks(std::string path) {
  // Gives up after 40 hops, so a loop of links cannot run forever.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // A link's st_size is its target's length. The extra room means a target that grew after lstat
    // fills the buffer, and that case is refused.
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    // A relative target is resolved against the link's own folder.
    path = target.starts_with('/') ? target : FolderOf(path) + target;
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      // Retries after a signal; a partial write loops on the rest.
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A new file beside the target; removed again unless it was moved into place.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    std::mt19937 random(std::random_device{}());
    const std::string folder = FolderOf(target);
    // "docs/a.ini" gives names like "docs/.a.ini.123456.tmp". Being in the same folder keeps the
    // rename on one file system.
    const std::string base = folder + "." + target.substr(folder.size()) + ".";
    // Up to 100 names are tried while they already exist; any other open error stops at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = base + std::to_string(random() % 1000000) + ".tmp";
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    created_ = fd_ >= 0;
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    // The temporary file is removed only if this object created it and it was not renamed into
    // place.
    if (created_ && !moved_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    // fd_ is cleared first, so the destructor does not close the descriptor a second time.
    fd_ = -1;
    return ::close(fd) == 0;
  }
  bool MoveTo(const std::string& target) {
    moved_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return moved_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool moved_ = false;
};

// Takes over mode and owner of the file being replaced. Only root may give a
// file away; for anyone else the new file stays theirs, as a rewrite would.
bool TakeOverAttributes(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    // A failed chown is ignored: the new file stays the writer's own.
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  }
  // Copies the permission bits together with the setuid, setgid and sticky bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool Replace(const std::string& path, std::string_view content) {
  const auto target = FollowLinks(path);
  if (!target) return false;
  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  // A missing target is simply created.
  if (exists && (!S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)) return false;

  TempFile temp(*target);
  if (temp.fd() < 0) return false;
  // The attributes are set before any content is written, so the renamed file never appears with
  // default permissions.
  if (exists && !TakeOverAttributes(temp.fd(), old)) return false;
  if (!WriteAll(temp.fd(), content) || ::fsync(temp.fd()) != 0 || !temp.Close()) return false;
  if (!temp.MoveTo(*target)) return false;
  // A failed folder sync is not reported; the rename has already taken place.
  SyncFolder(FolderOf(*target));
  return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view content) {
  if (!Replace(path, content)) throw Exception("Unable to write to " + path);
}

}  // namespace quillora
