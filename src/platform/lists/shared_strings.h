#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/files/scratch_file.h"
#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// A workbook's shared strings, which are most of a list's text: kept in a
// scratch file, with only where each ends in memory, and read back through
// one block at a time (a sheet mostly takes them in the order written).
class SharedStrings {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;  // the strings, each one's bookkeeping included

  SharedStrings() = default;
  explicit SharedStrings(const std::string& folder) : file_(std::in_place, folder) {}

  // Raises Stop past kMaxBytes, or when the file takes no more.
  void Add(const std::string& text);
  void Flush();

  std::size_t size() const { return ends_.size(); }
  // The string at index (below size()); a failure is placed at line and column.
  std::string At(std::size_t index, std::size_t line, std::size_t column);

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::optional<ScratchFile> file_;
  std::vector<std::uint32_t> ends_;
  std::string pending_;
  std::size_t written_ = 0, held_ = 0;
  std::string block_;  // the file's bytes from blockStart_
  std::size_t blockStart_ = 0;
};

// The strings of xl/sharedStrings.xml, each as its cell shows it (no reading
// guides), cut one byte past valueBytes; none when there is no such part.
SharedStrings ReadSharedStrings(SheetArchive& archive, std::size_t limit, std::size_t valueBytes);

}  // namespace quillora::lists
