#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/files/scratch_file.h"
#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// A workbook's shared strings, which are most of a list's text: read on a
// thread of their own while the sheet is read (a sheet mostly takes them in
// the order written, so it seldom waits), kept in a scratch file with only
// where each ends in memory, and read back a block at a time.
class SharedStrings {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;  // the strings, each one's bookkeeping included

  // The strings of xl/sharedStrings.xml, each as its cell shows it (no
  // reading guides), cut one byte past valueBytes; none without that part.
  // The part is unpacked here, before the thread reads it.
  SharedStrings(SheetArchive& archive, std::size_t limit, std::size_t valueBytes);
  ~SharedStrings();
  SharedStrings(const SharedStrings&) = delete;
  SharedStrings& operator=(const SharedStrings&) = delete;

  // The string at index, waiting for it; nothing when there is none. A
  // failure is placed at line and column; the strings' own raise their Stop.
  std::optional<std::string> At(std::size_t index, std::size_t line, std::size_t column);
  // Waits until all are read; raises what stopped their reading.
  void Finish();

 private:
  struct Stopped {};  // the owner stops the thread
  void Read(const UnpackedPart& part, std::size_t valueBytes);
  void Add(const std::string& text);
  void Flush();
  // Whether index is read, or there is none; false when it has to be waited for.
  bool Settled(std::size_t index) const { return index < ends_.size() || done_; }

  std::optional<ScratchFile> file_;
  // The thread's.
  std::vector<std::uint32_t> pendingEnds_;
  std::string pending_;
  std::size_t held_ = 0, flushed_ = 0;
  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint32_t> ends_;  // of the strings in the file
  bool done_ = true;
  std::exception_ptr failure_;
  std::atomic<bool> stop_ = false;
  // The reading side's.
  std::string block_;  // the file's bytes from blockStart_
  std::size_t blockStart_ = 0;
  std::thread thread_;
};

}  // namespace quillora::lists
