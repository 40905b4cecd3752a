/*
 * Reads a workbook's xl/sharedStrings.xml on a thread of its own into a scratch file, keeping in
 * memory only where each string ends. Read gathers each string and passes it to Add, which batches
 * it; Flush writes a batch and only then publishes its ends under mutex_ and wakes any waiters. At
 * waits until its index is published or reading is done, then serves the string from a cached
 * block of the file. Finish waits for the end and raises the thread's failure. The destructor sets
 * stop_, so Add ends the thread at its next string.
 */
#include "platform/lists/shared_strings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "platform/lists/sheet_cells.h"
#include "platform/lists/xml_part.h"

namespace quillora::lists {
namespace {

constexpr char kPart[] = "xl/sharedStrings.xml";
constexpr std::size_t kBlockBytes = 64 * 1024;

// Up to size bytes from offset; fewer only at the file's end.
std::size_t ReadAt(int fd, char* bytes, std::size_t size, std::size_t offset, std::size_t line, std::size_t column) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(line, column, Message("cannot read the spreadsheet's shared strings: %1", {Reason(errno)}));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

SharedStrings::SharedStrings(SheetArchive& archive, std::size_t limit, std::size_t valueBytes) {
  // Without the part, done_ stays true and no thread runs, so At returns nothing for every index.
  if (!archive.Has(kPart)) return;
  // The part is unpacked here, so a failure to unpack raises from the constructor rather than on
  // the thread.
  const UnpackedPart& part = archive.Part(kPart, limit);
  file_.emplace(TemporaryFolder());
  // Set before the thread starts, so At waits for the thread.
  done_ = false;
  thread_ = std::thread([this, &part, valueBytes] { Read(part, valueBytes); });
}

SharedStrings::~SharedStrings() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SharedStrings::Read(const UnpackedPart& part, std::size_t valueBytes) {
  std::exception_ptr failure;
  try {
    XmlPart xml(part);
    std::string text;
    int item = 0, phonetic = 0, inText = 0;
    for (auto token = xml.Next(); token != XmlPart::Token::kEndOfDocument; token = xml.Next()) {
      const std::string_view name = xml.name();
      if (token == XmlPart::Token::kStart) {
        // item counts nested si elements, so text is cleared at the outermost one and added only
        // when that one closes.
        if (name == "si" && item++ == 0) text.clear();
        if (name == "rPh") ++phonetic;  // a reading guide, not shown in the cell
        if (name == "t") ++inText;
      } else if (token == XmlPart::Token::kEnd) {
        if (name == "rPh") --phonetic;
        if (name == "t") --inText;
        if (name == "si" && item-- == 1) Add(text);
      } else if (token == XmlPart::Token::kText && inText > 0 && phonetic == 0 && item > 0) {
        // One byte past the limit is enough to refuse it where it is used.
        if (text.size() <= valueBytes) AppendText(text, xml.text());
      }
    }
    Flush();
  } catch (const Stopped&) {
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure and done_ are set together under the lock, so a waiter sees both or neither.
  const std::lock_guard lock(mutex_);
  failure_ = failure;
  done_ = true;
  changed_.notify_all();
}

void SharedStrings::Add(const std::string& text) {
  if (stop_) throw Stopped();
  // Four bytes per string stand for its end; keeping held_ within kMaxBytes keeps every end within
  // uint32_t.
  held_ += text.size() + sizeof(std::uint32_t);
  if (held_ > kMaxBytes) Fail(0, 0, Message("the spreadsheet's shared strings take more than 64 MB"));
  pending_ += text;
  // The string's end in the file: with flushed_ at 100 and "ab" now pending, the end is 102.
  pendingEnds_.push_back(static_cast<std::uint32_t>(flushed_ + pending_.size()));
  if (pending_.size() >= kBlockBytes || pendingEnds_.size() >= 1024) Flush();
}

void SharedStrings::Flush() {
  for (std::size_t done = 0; done < pending_.size();) {
    const ssize_t n =
        ::pwrite(file_->fd(), pending_.data() + done, pending_.size() - done, static_cast<off_t>(flushed_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(0, 0, Message("cannot keep the spreadsheet's shared strings: %1", {Reason(errno)}));
    done += static_cast<std::size_t>(n);
  }
  flushed_ += pending_.size();
  pending_.clear();
  // Ends are published only after their bytes are written, so At never reads past what the file
  // holds.
  const std::lock_guard lock(mutex_);
  ends_.insert(ends_.end(), pendingEnds_.begin(), pendingEnds_.end());
  pendingEnds_.clear();
  changed_.notify_all();
}

std::optional<std::string> SharedStrings::At(std::size_t index, std::size_t line, std::size_t column) {
  std::size_t start, end, written;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return Settled(index); });
    if (index >= ends_.size()) {
      if (failure_) std::rethrow_exception(failure_);
      return std::nullopt;
    }
    // A string starts where the one before it ends.
    start = index == 0 ? 0 : ends_[index - 1];
    end = ends_[index];
    written = ends_.back();  // what the thread has written whole
  }
  const std::size_t size = end - start;
  if (start < blockStart_ || end > blockStart_ + block_.size()) {
    // A string longer than a block is read on its own and not cached.
    if (size > kBlockBytes) {
      std::string text(size, '\0');
      if (ReadAt(file_->fd(), text.data(), size, start, line, column) != size) {
        Fail(line, column, Message("cannot read the spreadsheet's shared strings: %1", {Reason(EIO)}));
      }
      return text;
    }
    // The block starts at the string and runs up to 64 KiB, never past what is written. With start
    // 1000 and 5000 written, 4000 bytes are read, so later strings taken in order are served from
    // the cache.
    block_.resize(std::min(kBlockBytes, written - start));
    block_.resize(ReadAt(file_->fd(), block_.data(), block_.size(), start, line, column));
    blockStart_ = start;
    if (block_.size() < size) {
      Fail(line, column, Message("cannot read the spreadsheet's shared strings: %1", {Reason(EIO)}));
    }
  }
  return block_.substr(start - blockStart_, size);
}

void SharedStrings::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace quillora::lists
