/*
 * Takes an exclusive flock on a file, or on its folder while the file is missing, retrying until a
 * single deadline for the whole call. After each lock it checks that the path still names what was
 * locked. If another writer replaced or created the file in the meantime, it drops the lock and
 * starts over. A failure to open, stat or lock leaves the object without a lock; only a timeout
 * raises FileBusy.
 */
#include "core/files/update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kRetry{10};

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class Taken { kYes, kUnsupported, kTimedOut };

Taken Take(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Taken::kYes;
    if (errno == EINTR) continue;
    // Any error other than contention, such as a file system without flock, counts as unsupported,
    // and the caller goes on without a lock.
    if (errno != EWOULDBLOCK) return Taken::kUnsupported;
    if (Clock::now() >= deadline) return Taken::kTimedOut;
    std::this_thread::sleep_for(kRetry);
  }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

UpdateLock::UpdateLock(const std::string& path, std::chrono::milliseconds patience) {
  const Clock::time_point deadline = Clock::now() + patience;
  const auto busy = [&] {
    return FileBusy(
        Message("%1 is being saved by another program, which has not finished within %2 s; nothing was "
                "written (try again once it has)",
                {Excerpt(path, kNameChars), FormatNumber(static_cast<double>(patience.count()) / 1000, ".")}));
  };
  for (;;) {
    // Non-blocking, so that a FIFO of that name cannot hang us.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    const bool missing = !fd && errno == ENOENT;
    if (missing) fd = UniqueFd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return;
    struct stat locked {};
    if (::fstat(fd.get(), &locked) != 0 || (!missing && !S_ISREG(locked.st_mode))) return;
    const Taken taken = Take(fd.get(), deadline);
    if (taken == Taken::kTimedOut) throw busy();
    fd_ = std::move(fd);
    isFile_ = !missing;
    if (taken == Taken::kUnsupported) return;
    // The writer we waited for may have replaced the file, or made it: its
    // lock is then on a file gone from the path, and the path's is free.
    struct stat now {};
    const bool found = ::stat(path.c_str(), &now) == 0;
    // The lock holds when the folder was locked and the path is still missing, or when the file
    // was locked and the path still names the same device and inode. Otherwise the loop opens the
    // path again.
    if (missing ? !found : (found && SameFile(now, locked))) return;
    // A stat error other than ENOENT cannot tell what the path names, so the lock already taken is
    // kept.
    if (!found && errno != ENOENT) return;
    fd_ = UniqueFd();
    isFile_ = false;
  }
}

}  // namespace quillora
