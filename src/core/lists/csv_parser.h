#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/lists/address_list.h"
#include "core/lists/byte_source.h"
#include "core/lists/encoding_checks.h"

namespace quillora::lists {

// One row as written in the list.
struct Record {
  std::size_t line = 0;
  std::size_t count = 0;  // values in the row; only the first ones are kept
  std::vector<std::string> values;
  // A spreadsheet's: which kept values are numbers shown as text.
  std::vector<bool> fromNumber;
};

// Why parsing stopped before the end.
struct Stop {
  AddressListError error;
  bool located = false;  // at Parser::stopAt
};

// Records from a source, through a bounded buffer: comma-separated values
// with RFC 4180 quoting. The encoding checks see exactly the bytes parsed so
// far; either may be null.
class Parser {
 public:
  Parser(Source& source, AddressListLimits limits, Utf8Check* utf8, Gb18030Check* gb)
      : source_(source), limits_(limits), utf8_(utf8), gb_(gb) {}

  // Set before parsing, to find out where a bad byte lies: parsing then stops there.
  std::size_t stopAt = kNoOffset;
  // A line break inside quotes is kept, for texts of several lines (a
  // note), rather than made one space for a printed line.
  bool keepLineBreaks = false;

  // Skips a byte-order mark, true when there is one, and takes the
  // separator from the header line.
  bool Begin();

  // The next record that is not blank; false at the end. At most maxKept
  // values are kept, the rest are only counted. Raises Stop.
  bool NextRecord(Record& record, std::size_t maxKept);

  std::size_t offset() const { return base_ + pos_; }  // of the next byte

  // Feeds the encoding checks what has been parsed.
  void Check();

 private:
  void DetectSeparator();
  void ReadQuoted(std::string* value);
  bool ReadUnquoted(std::string* value);
  void Append(std::string* value, char c);
  int Peek();
  int Get();
  int Last() const { return pos_ > 0 ? static_cast<unsigned char>(buffer_[pos_ - 1]) : -1; }
  bool Ensure(std::size_t n);

  Source& source_;
  const AddressListLimits limits_;
  Utf8Check* utf8_;
  Gb18030Check* gb_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t base_ = 0;  // offset of buffer_[0] in the list
  std::size_t pos_ = 0, end_ = 0, checked_ = 0;
  bool atEnd_ = false;
  std::size_t line_ = 1;
  std::size_t column_ = 0;
  std::size_t valueSize_ = 0;  // bytes of the value being read, kept or not
  std::size_t valueLine_ = 0;
  char separator_ = ',';
};

}  // namespace quillora::lists
