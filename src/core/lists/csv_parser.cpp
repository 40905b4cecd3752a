/*
 * Splits a list into records over a sliding buffer fed by a Source. Begin skips a byte-order mark
 * and picks the separator from the header line; each NextRecord then reads values up to a line end
 * and skips blank lines. Every consumed byte is fed to the UTF-8 and GB18030 checks, where
 * present, before the buffer drops it. Any fault ends parsing by throwing Stop with its place.
 */
#include "core/lists/csv_parser.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/base/message.h"

namespace quillora::lists {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Whole multiples of 1 << 30 print in GB, so 1 << 30 gives "1 GB"; any other size, such as 1500,
// prints in bytes.
std::string Size(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
    return Message("%1 GB", {std::to_string(bytes >> 30)});
  return Message("%1 bytes", {std::to_string(bytes)});
}

}  // namespace

bool Parser::Begin() {
  // Returns whether a mark was there; Ensure first, so that a mark split across reads is seen
  // whole.
  Ensure(kBom.size());
  const bool bom = std::string_view(buffer_.data() + pos_, std::min(end_ - pos_, kBom.size())) == kBom;
  if (bom) pos_ += kBom.size();
  DetectSeparator();
  return bom;
}

bool Parser::NextRecord(Record& record, std::size_t maxKept) {
  for (;;) {
    // Bytes parsed since the last Check go to the encoding checks before those are finished.
    if (Peek() < 0) {
      Check();
      if (utf8_) utf8_->Finish();
      if (gb_) gb_->Finish();
      return false;
    }
    record.line = line_;
    record.count = 0;
    bool blank = true;
    for (;;) {
      column_ = record.count + 1;
      std::string* value = nullptr;
      // Values past maxKept are counted but not stored; stored strings are reused from record to
      // record.
      if (record.count < maxKept) {
        if (record.values.size() <= record.count) record.values.emplace_back();
        value = &record.values[record.count];
        value->clear();
      }
      ++record.count;
      valueSize_ = 0;
      valueLine_ = line_;
      if (Peek() == '"') {
        blank = false;
        ReadQuoted(value);
      } else {
        // A row is blank only when every value is empty and unquoted and no separator is met, so a
        // line holding just "," is a row.
        blank = ReadUnquoted(value) && blank;
      }
      if (Peek() == separator_) {
        Get();
        blank = false;
        continue;
      }
      // A "\r\n" arrives here as "\n", since ReadUnquoted already took the "\r"; a lone "\r"
      // outside quotes stays in the value.
      if (Peek() == '\n') {
        Get();
        ++line_;
      }
      break;
    }
    if (!blank) return true;
  }
}

void Parser::Check() {
  const std::string_view parsed(buffer_.data() + checked_, pos_ - checked_);
  if (utf8_) utf8_->Feed(parsed, base_ + checked_);
  if (gb_) gb_->Feed(parsed, base_ + checked_);
  checked_ = pos_;
}

// The header names fields, so whichever of comma, semicolon and tab it
// holds outside quotes, the most often, separates; a comma by default.
void Parser::DetectSeparator() {
  Ensure(buffer_.size() / 2);
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  // Counting stops at the first newline outside quotes: "Name;Addr,x" has one semicolon and one
  // comma, so the comma stays.
  for (std::size_t i = pos_; i < end_ && (quoted || buffer_[i] != '\n'); ++i) {
    const char c = buffer_[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) {
    separator_ = ';';
  } else if (tabs > commas && tabs > semicolons) {
    separator_ = '\t';
  }
}

void Parser::ReadQuoted(std::string* value) {
  // An unclosed value is reported at the line where its quote opened, not at the list's end.
  const std::size_t openLine = line_;
  Get();
  for (;;) {
    const int c = Get();
    if (c < 0) throw Stop{{openLine, column_, Message("a quoted value is not closed")}};
    if (c == '"') {
      if (Peek() != '"') break;
      Get();
      Append(value, '"');
    } else if (c == '\r' || c == '\n') {
      // Items print on one line.
      if (c == '\r' && Peek() == '\n') Get();
      // "\r\n" and "\n" each advance line_ once; a lone "\r" adds a value byte without counting a
      // line.
      if (c == '\n' || Last() == '\n') ++line_;
      Append(value, keepLineBreaks ? '\n' : ' ');
    } else {
      Append(value, static_cast<char>(c));
    }
  }
  const int next = Peek();
  // Only a separator, a line end or the list's end may follow the closing quote; a "\r" needs a
  // "\n" after it, which is left for NextRecord.
  if (next == '\r') {
    Get();
    if (Peek() == '\n') return;
  } else if (next < 0 || next == separator_ || next == '\n') {
    return;
  }
  throw Stop{{line_, column_, Message("unexpected text after a closing quote")}};
}

// True when the value was empty.
bool Parser::ReadUnquoted(std::string* value) {
  bool empty = true;
  for (;;) {
    const int c = Peek();
    if (c < 0 || c == separator_ || c == '\n') return empty;
    Get();
    if (c == '\r' && Peek() == '\n') return empty;
    empty = false;
    if (c == '"') throw Stop{{line_, column_, Message("a quote inside an unquoted value")}};
    Append(value, static_cast<char>(c));
  }
}

void Parser::Append(std::string* value, char c) {
  if (offset() - 1 == stopAt)
    throw Stop{{line_, column_, Message("the value's byte %1", {std::to_string(valueSize_ + 1)})}, true};
  // Counts bytes as written, dropped values included, so the bound holds whether or not the value
  // is kept; with 4096, the 4097th byte throws.
  if (++valueSize_ > limits_.valueBytes) {
    throw Stop{{valueLine_, column_, Message("a value is longer than %1 bytes", {std::to_string(limits_.valueBytes)})}};
  }
  if (value) value->push_back(c);
}

int Parser::Peek() {
  if (!Ensure(1)) return -1;
  // With listBytes at 1 << 30, a list of exactly that size reads; its next byte, at offset 1 <<
  // 30, throws.
  if (base_ + pos_ >= limits_.listBytes) {
    throw Stop{{line_, 0, Message("the list is larger than %1", {Size(limits_.listBytes)})}};
  }
  return static_cast<unsigned char>(buffer_[pos_]);
}

int Parser::Get() {
  const int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

// At least n bytes ahead unless the list ends sooner.
bool Parser::Ensure(std::size_t n) {
  while (end_ - pos_ < n && !atEnd_) {
    // The slide below discards parsed bytes, so they go to the checks first.
    Check();
    // Keep the last byte read: Last() looks back at it.
    const std::size_t keep = pos_ > 0 ? pos_ - 1 : 0;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(keep), buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
              buffer_.begin());
    base_ += keep;
    pos_ -= keep;
    end_ -= keep;
    checked_ -= keep;
    // Never more than one byte past the bound.
    const std::size_t room =
        std::min(buffer_.size() - end_, limits_.listBytes + 1 - std::min(base_ + end_, limits_.listBytes));
    const ssize_t got = room ? source_.Read(buffer_.data() + end_, room) : 0;
    if (got < 0) throw Stop{{line_, 0, Message("cannot read the list: %1", {Reason(errno)})}};
    if (got == 0) atEnd_ = true;
    end_ += static_cast<std::size_t>(got);
  }
  return end_ - pos_ >= n;
}

}  // namespace quillora::lists
