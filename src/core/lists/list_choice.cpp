/*
 * Keeps an address list's laid-out rows, which of them are checked for the next run, and what each
 * sent row's job ended as. checked_ and outcomes_ are sized to the rows in the constructor and
 * indexed by row position. Every change to checked_ passes through checkable, so a row that cannot
 * print is never left checked. CheckRanges turns the row numbers of --rows into checks and,
 * through RangeText, reports the numbers named that could not be checked.
 */
#include "core/lists/list_choice.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace quillora {
namespace {

// Rows as --rows writes them, sorted and merged: "1,27-30".
class RangeText {
 public:
  // Ranges may come in any order and may overlap; Text settles that.
  void Add(std::size_t first, std::size_t last) {
    if (!text_.empty()) text_ += ',';
    text_ += std::to_string(first);
    if (last == RowRanges::kToTheEnd) {
      text_ += '-';
    } else if (last != first) {
      text_ += '-' + std::to_string(last);
    }
  }
  std::string Text() const {
    if (text_.empty()) return {};
    // Parsing the text again sorts and merges it, so "30,1-5,3" comes out as "1-5,30".
    const auto parsed = RowRanges::Parse(text_);
    return std::get<RowRanges>(parsed).Text();
  }

 private:
  std::string text_;
};

}  // namespace

ListChoice::ListChoice(ListRows rows)
    : rows_(std::move(rows)), checked_(rows_.rows.size()), outcomes_(rows_.rows.size(), RowOutcome::kNone) {
  CheckAll();
}

bool ListChoice::SetChecked(std::size_t at, bool checked) {
  if (!checkable(at)) return false;
  checked_[at] = checked;
  return true;
}

void ListChoice::CheckAll() {
  for (std::size_t r = 0; r < size(); ++r) checked_[r] = checkable(r);
}

void ListChoice::CheckNone() { checked_.assign(size(), false); }

void ListChoice::Invert() {
  for (std::size_t r = 0; r < size(); ++r) checked_[r] = checkable(r) && !checked_[r];
}

ListChoice::RangeLeftovers ListChoice::CheckRanges(const RowRanges& ranges) {
  RangeText cannotPrint;
  for (std::size_t r = 0; r < size(); ++r) {
    // A range names rows by their number in the list (line), not by their index here.
    const bool named = ranges.Contains(row(r).line);
    checked_[r] = named && checkable(r);
    if (named && !checkable(r)) cannotPrint.Add(row(r).line, row(r).line);
  }
  // With no rows, everything the ranges name lies outside the list.
  if (size() == 0) return {ranges.Text(), {}};
  // The parts of each range before the first row or after the last one.
  RangeText notInList;
  // Rows are in list order, so the first and last bound the numbers present; a missing number
  // between them is not reported.
  const std::size_t first = row(0).line, last = row(size() - 1).line;
  for (const RowRanges::Range& range : ranges.ranges()) {
    // Rows 3 to 40 with a range of 1-5 report 1-2.
    if (range.first < first) notInList.Add(range.first, std::min(range.last, first - 1));
    // Rows ending at 40 with a range of 38-50 report 41-50.
    if (range.last > last && range.last != RowRanges::kToTheEnd) {
      notInList.Add(std::max(range.first, last + 1), range.last);
    }
    // An open range names rows to the list's end: only its start can be past it.
    if (range.last == RowRanges::kToTheEnd && range.first > last) notInList.Add(range.first, RowRanges::kToTheEnd);
  }
  return {notInList.Text(), cannotPrint.Text()};
}

std::vector<std::size_t> ListChoice::Checked() const {
  std::vector<std::size_t> checked;
  for (std::size_t r = 0; r < size(); ++r) {
    if (checked_[r]) checked.push_back(r);
  }
  return checked;
}

void ListChoice::Mark(const std::vector<std::size_t>& rows, RowOutcome outcome) {
  for (const std::size_t r : rows) {
    outcomes_[r] = outcome;
    // A failed row is checked again only if it can still print; every other outcome leaves the row
    // unchecked.
    checked_[r] = outcome == RowOutcome::kFailed && checkable(r);
  }
}

}  // namespace quillora
