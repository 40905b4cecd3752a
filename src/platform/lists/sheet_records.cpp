/*
 * Serves a sheet's rows in passes that each begin with Rewind. A pass that starts with no complete
 * spool reads the rows from the sheet reader, and Spool appends each one to a scratch file in a
 * fixed binary layout. When such a pass reaches the sheet's end, the spool is marked complete and
 * later passes replay it instead of parsing the XML again. A replay serves only while callers want
 * no more values per row than were recorded; past that it falls back to the sheet and rereads the
 * rows already given. Spend charges every row taken from the sheet against the list's byte limit.
 */
#include "platform/lists/sheet_records.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "core/base/message.h"
#include "platform/lists/sheet_cells.h"

namespace quillora::lists {

// The rows of a pass in a scratch file: each its line, count and kept values.
class SheetRecords::Spool {
 public:
  Spool() : file_(TemporaryFolder()) {}

  // Each row is its line, count and number of values as 8-byte integers, then per value a flag
  // byte (1 when from a number), its 8-byte length and its bytes. For example, one text value "ab"
  // takes 8+8+8+1+8+2 = 35 bytes. Rows gather in buffer_ until it holds 64 KiB.
  void Add(const Record& record) {
    Put(record.line);
    Put(record.count);
    Put(record.values.size());
    for (std::size_t i = 0; i < record.values.size(); ++i) {
      buffer_ += static_cast<char>(record.fromNumber[i] ? 1 : 0);
      Put(record.values[i].size());
      buffer_ += record.values[i];
    }
    if (buffer_.size() >= kBufferBytes) Flush();
  }
  void Flush() {
    // Writes with pwrite at size_ + done, so the file position is never used, and loops over short
    // writes. A write of zero bytes is reported as ENOSPC.
    for (std::size_t done = 0; done < buffer_.size();) {
      const ssize_t n =
          ::pwrite(file_.fd(), buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(size_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(0, 0, Message("cannot keep the spreadsheet's rows: %1", {Reason(n < 0 ? errno : ENOSPC)}));
      done += static_cast<std::size_t>(n);
    }
    size_ += buffer_.size();
    buffer_.clear();
  }
  // Later rows are written from offset zero over the old ones. The file keeps its length, but
  // reading stops at size_.
  void Clear() {
    buffer_.clear();
    size_ = 0;
  }

  // Expects every row to be flushed already; FromSheet flushes before it sets kept_.
  void StartReading() {
    buffer_.clear();
    read_ = at_ = 0;
  }
  // The next row kept, at most maxKept of its values; false after the last.
  bool Next(Record& record, std::size_t maxKept) {
    // read_ + at_ is the file offset of the next unread byte, so equality with size_ means the
    // last row was given.
    if (read_ + at_ == size_) return false;
    record.line = Get();
    record.count = Get();
    // Values past maxKept are still read, to step over them, and then dropped.
    const std::size_t values = Get(), kept = std::min(values, maxKept);
    record.values.resize(kept);
    record.fromNumber.resize(kept);
    for (std::size_t i = 0; i < values; ++i) {
      const bool number = Bytes(1)[0] != 0;
      const std::size_t size = Get();
      const char* bytes = Bytes(size);
      if (i < kept) {
        record.values[i].assign(bytes, size);
        record.fromNumber[i] = number;
      }
    }
    return true;
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  // The value is stored in the machine's byte order, and Get reads it back in that same order.
  void Put(std::size_t value) {
    const std::uint64_t wide = value;
    buffer_.append(reinterpret_cast<const char*>(&wide), sizeof wide);
  }
  std::size_t Get() {
    std::uint64_t value;
    std::memcpy(&value, Bytes(sizeof value), sizeof value);
    return static_cast<std::size_t>(value);
  }
  // The next size bytes, read in as needed.
  const char* Bytes(std::size_t size) {
    // The consumed prefix is dropped and read_ advances by it, so read_ stays the file offset of
    // buffer_[0]. For example, with at_ = 65530 in a 65536-byte buffer and size 8, the 6 unread
    // bytes move to the front and reads continue until at least 8 bytes are held. The pointer
    // returned holds only until the next call, since the buffer may be erased or resized.
    if (at_ + size > buffer_.size()) {
      read_ += at_;
      buffer_.erase(0, at_);
      at_ = 0;
      const std::size_t wanted = std::max(size, kBufferBytes);
      const std::size_t had = buffer_.size();
      buffer_.resize(std::max(had, wanted));
      std::size_t got = had;
      while (got < size) {
        const ssize_t n =
            ::pread(file_.fd(), buffer_.data() + got, buffer_.size() - got, static_cast<off_t>(read_ + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          // A read of zero bytes before size bytes arrive means the file is shorter than size_
          // claims, so it is reported as EIO.
          Fail(0, 0, Message("cannot read the spreadsheet's rows again: %1", {Reason(n < 0 ? errno : EIO)}));
        }
        got += static_cast<std::size_t>(n);
      }
      buffer_.resize(got);
    }
    const char* bytes = buffer_.data() + at_;
    at_ += size;
    return bytes;
  }

  ScratchFile file_;
  std::string buffer_;
  std::size_t size_ = 0;  // written to the file
  std::size_t read_ = 0;  // of the file, before buffer_
  std::size_t at_ = 0;    // in buffer_
};

SheetRecords::SheetRecords(std::unique_ptr<FileSource> copy, std::unique_ptr<SheetArchive> archive,
                           std::unique_ptr<RecordReader> sheet, AddressListLimits limits)
    : copy_(std::move(copy)), archive_(std::move(archive)), sheet_(std::move(sheet)), limits_(limits) {}

SheetRecords::~SheetRecords() = default;

// A complete spool is replayed from its start. Otherwise the sheet is reread and recorded afresh,
// and keptValues_ starts at the maximum so the first row's maxKept sets it.
void SheetRecords::Rewind() {
  given_ = 0;
  spent_ = 0;
  replaying_ = kept_;
  if (replaying_) {
    spool_->StartReading();
    return;
  }
  sheet_->Rewind();
  if (!spool_) spool_ = std::make_unique<Spool>();
  spool_->Clear();
  recording_ = true;
  keptValues_ = std::numeric_limits<std::size_t>::max();
}

bool SheetRecords::Next(Record& record, std::size_t maxKept) {
  // Spooled rows hold at most keptValues_ values. If the pass was recorded with maxKept 5, a
  // request for 3 replays, but a request for 8 goes back to the sheet.
  if (replaying_ && maxKept <= keptValues_) {
    if (!spool_->Next(record, maxKept)) return false;
    ++given_;
    return true;
  }
  // recording_ is already false here, so the given_ rows skipped are not recorded again. spent_
  // restarts because FromSheet charges those rows again.
  if (replaying_) {
    // More values wanted than were kept: the sheet again, to this row.
    replaying_ = false;
    sheet_->Rewind();
    const std::size_t skip = std::exchange(given_, 0);
    spent_ = 0;
    Record skipped;
    for (std::size_t i = 0; i < skip; ++i) FromSheet(skipped, maxKept);
  }
  return FromSheet(record, maxKept);
}

bool SheetRecords::FromSheet(Record& record, std::size_t maxKept) {
  if (!sheet_->Next(record, maxKept)) {
    // Only a recording pass that reached the end marks the spool complete. A pass left midway
    // keeps kept_ false, and the next Rewind records again.
    if (std::exchange(recording_, false)) {
      spool_->Flush();
      kept_ = true;
    }
    return false;
  }
  Spend(record);
  if (recording_) {
    // The smallest maxKept seen while recording bounds which later requests a replay may serve.
    keptValues_ = std::min(keptValues_, maxKept);
    spool_->Add(record);
  }
  ++given_;
  return true;
}

// Rows written out as a CSV list would be: within its size limit.
void SheetRecords::Spend(const Record& record) {
  // A row is charged its count plus one byte, plus its values' bytes. For example, count 3 with
  // values "ab", "c" and "" gives 3+1+2+1+0 = 7.
  spent_ += record.count + 1;
  for (const std::string& value : record.values) spent_ += value.size();
  if (spent_ > limits_.listBytes) {
    Fail(record.line, 0, Message("the list is larger than %1 bytes", {std::to_string(limits_.listBytes)}));
  }
}

}  // namespace quillora::lists
