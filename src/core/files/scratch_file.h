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

 private:
  UniqueFd fd_;
};

// The folder for temporary files: TMPDIR when set, else /tmp.
std::string TemporaryFolder();

}  // namespace quillora
