/*
 * Parses, stores and writes out the row selections of --rows, such as "2-20,35" or "40-". Parse
 * checks each comma-separated part and hands the ranges to the private constructor, which sorts
 * and merges them. Contains, From and Text rely on ranges_ being sorted and apart: Contains
 * searches it by halves, From cuts the ranges to begin at a row, and Text writes them in the form
 * Parse reads.
 */
#include "core/lists/row_ranges.h"

#include <algorithm>
#include <charconv>

#include "core/base/message.h"
#include "core/text/excerpt.h"

namespace quillora {

RowRanges::RowRanges(std::vector<Range> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  for (const Range& range : ranges) {
    // Overlapping or touching ranges become one.
    if (!ranges_.empty() && (ranges_.back().last == kToTheEnd || range.first <= ranges_.back().last + 1)) {
      ranges_.back().last = std::max(ranges_.back().last, range.last);
    } else {
      ranges_.push_back(range);
    }
  }
}

std::variant<RowRanges, std::string> RowRanges::Parse(std::string_view text) {
  // The message shows an excerpt of the whole text, not just the part that failed.
  const std::string wrong = Excerpt(std::string(text));
  const auto number = [&](std::string_view digits, std::size_t& value) -> bool {
    // Empty parts, signs and spaces are refused here, before from_chars sees them.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for size_t, or one equal to kToTheEnd, is refused, so kToTheEnd only ever
    // means an open range.
    return error == std::errc() && end == digits.data() + digits.size() && value >= 1 && value != kToTheEnd;
  };
  std::vector<Range> ranges;
  for (std::size_t start = 0;;) {
    // find gives npos past the last comma, and min turns that into the text's end, so the last
    // part is read like the others. Empty text gives one empty part, which is refused.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view part = text.substr(start, comma - start);
    const std::size_t dash = part.find('-');
    Range range{};
    // "7" gives 7-7, "7-" gives 7 to kToTheEnd, and "7-9" gives 7-9. "-9" fails because the part
    // before the dash is empty.
    const bool read = dash == std::string_view::npos
                          ? number(part, range.first) && (range.last = range.first, true)
                          : number(part.substr(0, dash), range.first) &&
                                (dash + 1 == part.size() ? (range.last = kToTheEnd, true)
                                                         : number(part.substr(dash + 1), range.last));
    if (!read) {
      return Message("'%1' is not a list of rows such as 2-20,35 or 40- (whole numbers from 1)", {wrong});
    }
    // An open range cannot run backwards: kToTheEnd is above any number read.
    if (range.last < range.first) {
      return Message("'%1' has a range that runs backwards (%2)", {wrong, part});
    }
    ranges.push_back(range);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return RowRanges(std::move(ranges));
}

bool RowRanges::Contains(std::size_t row) const {
  // The first range starting after row is found; only the range just before it can hold row. With
  // 2-20,35 and row 21, that range is 2-20, which ends at 20, so the result is false.
  const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), row,
                                      [](std::size_t r, const Range& range) { return r < range.first; });
  return after != ranges_.begin() && row <= std::prev(after)->last;
}

RowRanges RowRanges::From(std::size_t row) const {
  std::vector<Range> left;
  for (const Range& range : ranges_) {
    // Ranges wholly before row are dropped, and one that spans it starts at row: 2-20,35 from 10
    // gives 10-20,35. The result may be empty.
    if (range.last < row) continue;
    left.push_back({std::max(range.first, row), range.last});
  }
  RowRanges from;
  // The ranges stay sorted and apart, so they are stored directly without passing through the
  // merging constructor.
  from.ranges_ = std::move(left);
  return from;
}

std::string RowRanges::Text() const {
  std::string text;
  for (const Range& range : ranges_) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first);
    if (range.last == kToTheEnd) {
      text += '-';
    } else if (range.last != range.first) {
      text += '-' + std::to_string(range.last);
    }
  }
  return text;
}

}  // namespace quillora
