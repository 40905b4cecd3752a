#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillora {

// Which rows of an address list print, by the number a row has in its list
// (the line it starts on in a CSV file, its row number in a spreadsheet):
// "2-20,35", "40-" for the rest. Rows print in the list's order, each once.
class RowRanges {
 public:
  static constexpr std::size_t kToTheEnd = std::numeric_limits<std::size_t>::max();
  struct Range {
    std::size_t first, last;  // last kToTheEnd: to the list's end
    bool operator==(const Range&) const = default;
  };

  // Every row.
  RowRanges() : ranges_{{1, kToTheEnd}} {}

  // The ranges of text, or why they are none: whole numbers from 1, a range
  // not backwards, nothing but digits, '-' and ','.
  static std::variant<RowRanges, std::string> Parse(std::string_view text);

  bool Contains(std::size_t row) const;
  // The highest row named, kToTheEnd for an open range.
  std::size_t Highest() const { return ranges_.back().last; }
  // These ranges from row on.
  RowRanges From(std::size_t row) const;
  bool empty() const { return ranges_.empty(); }
  const std::vector<Range>& ranges() const { return ranges_; }
  // As --rows takes it, sorted and merged: "2-20,35".
  std::string Text() const;

  bool operator==(const RowRanges&) const = default;

 private:
  explicit RowRanges(std::vector<Range> ranges);
  std::vector<Range> ranges_;  // sorted, apart, none empty
};

}  // namespace quillora
