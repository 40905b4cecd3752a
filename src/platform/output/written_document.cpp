#include "platform/output/written_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "core/base/exception.h"
#include "core/files/unique_fd.h"

namespace quillora {
namespace {

bool ReadAt(int fd, off_t at, std::string& into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(fd, into.data() + done, into.size() - done, at + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A PDF ends in "startxref", the offset of its cross-reference table, and
// "%%EOF"; a document cut short anywhere lacks them or points past its end.
bool Complete(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 32) return false;
  const off_t tailSize = std::min<off_t>(st.st_size, 256);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  if (!ReadAt(fd, st.st_size - tailSize, tail)) return false;
  std::string_view end(tail);
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.remove_suffix(1);
  if (!end.ends_with("%%EOF")) return false;
  const std::size_t keyword = end.rfind("startxref");
  if (keyword == std::string_view::npos) return false;
  std::string_view number = end.substr(keyword + 9);
  while (!number.empty() && (number.front() == '\n' || number.front() == '\r' || number.front() == ' ')) {
    number.remove_prefix(1);
  }
  long long offset = -1;
  std::from_chars(number.data(), number.data() + number.size(), offset);
  if (offset < 0 || offset + 4 > st.st_size) return false;
  std::string table(4, '\0');
  return ReadAt(fd, static_cast<off_t>(offset), table) && table == "xref";
}

}  // namespace

void CheckWrittenDocument(const std::string& path, const std::string& shownPath) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd || !Complete(fd.get())) {
    throw Exception("Unable to write to " + shownPath + ": the document is incomplete (is the disk full?)");
  }
}

}  // namespace quillora
