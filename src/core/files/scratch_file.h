#pragma once

#include <string>

#include "core/files/unique_fd.h"

namespace quillora {

// A private file with no name in a folder, gone with the object or with the
// process however it ends, so a killed job leaves nothing behind. Libraries
// that want a file name open it through path().
class ScratchFile {
 public:
  // Raises Exception naming the folder when no file can be made there.
  explicit ScratchFile(const std::string& folder);

  int fd() const { return fd_.get(); }
  // A name that opens this file, for as long as the object lives.
  std::string path() const;
  // The folder it was made in, as given.
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  UniqueFd fd_;
};

// The folder for temporary files: TMPDIR when set, else /tmp.
std::string TemporaryFolder();

// Why the file open for writing at fd takes no more, as the system says it
// (a full disk, a quota), found by trying to add to it and taking the trial
// back; empty when it takes more.
std::string WriteTrouble(int fd);

}  // namespace quillora
