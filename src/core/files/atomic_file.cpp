#include "core/files/atomic_file.h"

#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "core/text/system_reason.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

namespace quillora {
namespace {

// A hidden temporary left by a process that is gone is removed only once it
// has also lain untouched this long: a writer in another PID namespace, or on
// another machine sharing the folder, keeps its file's time fresh.
constexpr std::chrono::seconds kStaleAfter{600};

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

// Keeps a temporary's name within NAME_MAX, whatever the target's length.
std::string TempPrefix(const std::string& name) { return "." + name.substr(0, 200) + "."; }

std::string TempName(const std::string& name, std::mt19937& random) {
  char hex[9];
  const auto end = std::to_chars(hex, hex + sizeof hex, random(), 16).ptr;
  return TempPrefix(name) + std::to_string(::getpid()) + "-" + std::string(hex, end) + ".tmp";
}

std::deque<std::string> SplitPath(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// The rule of fs.protected_symlinks, whatever the system's setting: in a
// sticky world-writable folder a link is followed only when it is ours or
// the folder owner's, so nobody can point our write at a file of our own.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Takes over mode and owner of the file being replaced. Only root may give a
// file away; for anyone else the new file stays theirs, as a rewrite would.
bool TakeOverAttributes(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

FileWriteError::FileWriteError(Kind kind, const std::string& path, const std::string& reason)
    : Exception(Message("Unable to write to %1: %2", {Excerpt(path, kNameChars), reason})), kind_(kind) {}

void ReplacementFile::Fail(int error) const {
  throw FileWriteError(FileWriteError::Kind::kFailed, path_, SystemReason(error));
}

ReplacementFile::ReplacementFile(const std::string& path) : path_(path) {
  const std::optional<struct stat> old = FindTarget();
  if (old) CheckReplaceable(*old);
  OpenTemporary();
  if (old && !TakeOverAttributes(fd_.get(), *old)) Fail(errno);
}

std::optional<struct stat> ReplacementFile::FindTarget() {
  // Walk the path one name at a time from folder descriptors, so that what is
  // checked is what is written, and links are judged where they lie.
  if (path_.empty()) Fail(ENOENT);
  if (path_.back() == '/') Fail(EISDIR);
  std::deque<std::string> parts = SplitPath(path_);
  if (path_.front() == '/') {
    EnterRoot();
  } else {
    folderFd_ = UniqueFd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd_) Fail(errno);
  }
  int hops = 0;
  while (!parts.empty()) {
    std::string part = std::move(parts.front());
    parts.pop_front();
    struct stat st {};
    if (::fstatat(folderFd_.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !parts.empty()) Fail(errno);
      name_ = std::move(part);
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) Fail(ELOOP);
      FollowLink(part, st, parts);
    } else if (parts.empty()) {
      name_ = std::move(part);
      return st;
    } else {
      EnterFolder(part);
    }
  }
  Fail(ENOENT);  // not reached: the last name returns
}

void ReplacementFile::EnterRoot() {
  folderFd_ = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd_) Fail(errno);
  folder_ = "/";
}

void ReplacementFile::EnterFolder(const std::string& name) {
  UniqueFd next(::openat(folderFd_.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!next) Fail(errno);
  folderFd_ = std::move(next);
  folder_ += name + "/";
}

void ReplacementFile::FollowLink(const std::string& name, const struct stat& link, std::deque<std::string>& rest) {
  struct stat folder {};
  if (::fstat(folderFd_.get(), &folder) != 0) Fail(errno);
  if (!MayFollow(link, folder)) {
    throw FileWriteError(FileWriteError::Kind::kUnsafeLink, path_,
                         "a symbolic link in a shared folder that neither you nor the folder's owner made");
  }
  std::string target(static_cast<std::size_t>(link.st_size) + 256, '\0');
  const ssize_t n = ::readlinkat(folderFd_.get(), name.c_str(), target.data(), target.size());
  if (n < 0) Fail(errno);
  if (static_cast<std::size_t>(n) >= target.size()) Fail(ENAMETOOLONG);
  target.resize(static_cast<std::size_t>(n));
  if (target.empty()) Fail(ENOENT);
  if (target.back() == '/' && rest.empty()) Fail(EISDIR);
  const std::deque<std::string> inner = SplitPath(target);
  rest.insert(rest.begin(), inner.begin(), inner.end());
  if (target.front() == '/') EnterRoot();
  if (rest.empty()) Fail(EISDIR);  // a link to "/"
}

void ReplacementFile::CheckReplaceable(const struct stat& old) const {
  // Never put a regular file in the place of a device, a FIFO or a folder.
  if (!S_ISREG(old.st_mode))
    throw FileWriteError(FileWriteError::Kind::kNotRegularFile, path_, Message("not a regular file"));
  if (::faccessat(folderFd_.get(), name_.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
}

void ReplacementFile::OpenTemporary() {
  // Unnamed where the file system and /proc allow it: then a killed process
  // leaves nothing behind.
  fd_ = UniqueFd(::openat(folderFd_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (fd_ && ::access(ProcPath(fd_.get()).c_str(), F_OK) != 0) fd_ = UniqueFd();
  if (fd_) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) Fail(errno);
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempName(name_, random);
    fd_ = UniqueFd(::openat(folderFd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd_) {
      tempName_ = std::move(name);
      return;
    }
    if (errno != EEXIST) Fail(errno);
  }
  Fail(EEXIST);
}

ReplacementFile::~ReplacementFile() {
  fd_ = UniqueFd();
  if (!tempName_.empty()) ::unlinkat(Folder(), tempName_.c_str(), 0);
}

int ReplacementFile::Folder() {
  if (!folderFd_)
    folderFd_ = UniqueFd(::open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folderFd_.get();
}

std::string ReplacementFile::writablePath() const {
  return tempName_.empty() ? ProcPath(fd_.get()) : folder_ + tempName_;
}

void ReplacementFile::Write(std::string_view data) {
  if (!fd_) Fail(EBADF);
  while (!data.empty()) {
    const ssize_t n = ::write(fd_.get(), data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(ENOSPC);  // a regular file takes nothing only when full
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void ReplacementFile::Stage() {
  if (!fd_) Fail(EBADF);
  if (::fsync(fd_.get()) != 0) Fail(errno);
  staged_ = true;
}

void ReplacementFile::Park() {
  if (!fd_ && !tempName_.empty()) return;
  if (!staged_) Stage();
  if (Folder() < 0) Fail(errno);
  if (tempName_.empty()) {
    // An unnamed file cannot be renamed over the target: it gets a name first.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
      const std::string name = TempName(name_, random);
      if (::linkat(AT_FDCWD, ProcPath(fd_.get()).c_str(), folderFd_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName_ = name;
      } else if (errno != EEXIST) {
        Fail(errno);
      }
    }
    if (tempName_.empty()) Fail(EEXIST);
  }
  if (::close(fd_.Release()) != 0) Fail(errno);
}

void ReplacementFile::Commit() {
  if (fd_) Park();
  if (tempName_.empty()) Fail(EBADF);
  if (Folder() < 0) Fail(errno);
  if (::renameat(folderFd_.get(), tempName_.c_str(), folderFd_.get(), name_.c_str()) != 0) Fail(errno);
  tempName_.clear();

  // The rename is done; a folder we may not read is simply not synced.
  if (const UniqueFd folder(::openat(folderFd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); folder) {
    ::fsync(folder.get());
  }
  RemoveStaleTemporaries();
}

void ReplacementFile::RemoveStaleTemporaries() const {
  UniqueFd folder(::openat(folderFd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folder.get()), ::closedir);
  if (!dir) return;
  const int fd = folder.Release();  // the stream's now
  const std::string prefix = TempPrefix(name_);
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    // PID-RANDOM between prefix and suffix
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), pid);
    if (error != std::errc() || pid <= 0 || end == middle.data() + middle.size() || *end != '-') continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
      continue;
    }
    if (now - std::chrono::system_clock::from_time_t(st.st_mtime) < kStaleAfter) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
}

void ReplacementSeries::Add(const std::string& path, std::string_view content) {
  ReplacementFile& file = files_.emplace_back(path);
  file.Write(content);
  if (files_.size() > kOpenFiles) {
    file.Park();
  } else {
    file.Stage();
  }
  file.ReleaseFolder();
}

void ReplacementSeries::Commit() {
  // Every name first: what can fail on a full disk fails before any file is replaced.
  for (ReplacementFile& file : files_) {
    file.Park();
    file.ReleaseFolder();
  }
  for (ReplacementFile& file : files_) {
    file.Commit();
    file.ReleaseFolder();
  }
  files_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
  ReplacementFile file(path);
  file.Write(content);
  file.Commit();
}

}  // namespace quillora
