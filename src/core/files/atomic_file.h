#pragma once

#include <sys/stat.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/exception.h"
#include "core/files/unique_fd.h"

namespace quillora {

// A file that could not be written. The message is "Unable to write to "
// + the path as given + ": " + the reason; kind tells the cases a caller
// treats apart.
class FileWriteError : public Exception {
 public:
  enum class Kind {
    kFailed,          // the system refused or failed: full disk, permissions, ...
    kNotRegularFile,  // the path names a device, a FIFO, a folder, ...
    kUnsafeLink,      // a symbolic link in a shared sticky folder, placed by someone else
  };
  FileWriteError(Kind kind, const std::string& path, const std::string& reason);
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The new content of a file, written beside it and put in its place only when
// complete, so that a reader, or the file after a crash, sees either the old
// or the new content in full. Where the file system allows it the temporary
// has no name until Commit, so a killed process leaves nothing behind;
// elsewhere it is a hidden ".NAME.PID-RANDOM.tmp" that a later replacement
// of the same file removes once its process is gone.
//
// Symbolic links are followed and their target replaced, except a link in a
// sticky world-writable folder (such as /tmp) whose owner is neither we nor
// the folder's owner. Only a regular file is replaced; the old file's
// permissions (and, where allowed, owner) are kept. A file we may not write
// is not replaced. Every failure raises FileWriteError and leaves the old
// file as it was.
class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& path);
  // Discards the new content unless committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Open for writing until Commit. Writes through other descriptors of the
  // file (see writablePath) count as well.
  int fd() const { return fd_.get(); }
  // A name for the temporary that a library can open for writing (it may
  // truncate it) while this object lives, typically /proc/self/fd/N.
  std::string writablePath() const;

  // Writes all of data or raises.
  void Write(std::string_view data);
  // Flushes the content to disk; the old file stays in place until Commit.
  // No more writes after it.
  void Stage();
  // Stages, and gives the temporary its hidden name and closes it.
  void Park();
  // Lets go of the folder, opened again by its path for Commit, so that a
  // file waiting in a series holds one descriptor at the most.
  void ReleaseFolder() { folderFd_ = UniqueFd(); }
  // Flushes the content to disk and puts it in place of the file.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;
  // Walks the path to the target's folder, following links; the target's
  // status when it exists.
  std::optional<struct stat> FindTarget();
  void EnterRoot();
  void EnterFolder(const std::string& name);
  // Puts the link's target in front of the names still to walk.
  void FollowLink(const std::string& name, const struct stat& link, std::deque<std::string>& rest);
  void CheckReplaceable(const struct stat& old) const;
  void OpenTemporary();
  void RemoveStaleTemporaries() const;
  // The target's folder, opened again after ReleaseFolder.
  int Folder();

  std::string path_;    // as given, for messages
  std::string folder_;  // the target's folder after following links, ending in "/" or empty
  std::string name_;    // the target's name in it
  UniqueFd folderFd_;   // the target's folder, opened O_PATH
  UniqueFd fd_;
  std::string tempName_;  // the temporary's name while it has one
  bool staged_ = false;
};

// Files replaced all together or not at all, such as a series of images:
// each is written and staged as it is added, and only once every one is
// complete does Commit put them in place. A failure before that replaces
// nothing and leaves no temporary. The first files wait unnamed (a killed
// process leaves nothing); beyond kOpenFiles they wait parked, so that a long
// series does not run out of descriptors.
class ReplacementSeries {
 public:
  // Writes content for the file at path, as ReplacementFile does; raises
  // FileWriteError.
  void Add(const std::string& path, std::string_view content);
  void Commit();

  static constexpr std::size_t kOpenFiles = 64;

 private:
  std::deque<ReplacementFile> files_;
};

// Replaces the file at path with content through a ReplacementFile.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace quillora
