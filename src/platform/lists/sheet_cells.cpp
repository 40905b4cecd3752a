/*
 * Helpers that the sheet readers share: raising Stop at a place in the sheet, reading column
 * letters, plain whole numbers and stored numbers, turning line breaks into spaces, showing
 * numbers, refusing a sheet choice, and RowCells, which fills a Record within the kept-column and
 * value limits.
 */
#include "platform/lists/sheet_cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/message.h"
#include "core/text/excerpt.h"

namespace quillora::lists {

void Fail(std::size_t line, std::size_t column, const std::string& message) { throw Stop{{line, column, message}}; }

// Reads the leading capitals only: "AA1" gives 1 * 26 + 1 = 27. Past kMaxColumn it gives 0 at
// once, before the sum can grow further.
std::size_t ColumnOf(const std::string& cell) {
  std::size_t column = 0;
  for (const char c : cell) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    if (column > kMaxColumn) return 0;
  }
  return column;
}

std::optional<std::size_t> Whole(const std::string& text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "12x", "-1" and "" give nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

void AppendText(std::string& value, std::string_view text) {
  const std::size_t start = value.size();
  value += text;
  // With no break there is nothing to rewrite.
  if (text.find_first_of("\r\n") == std::string_view::npos) return;
  std::size_t kept = start;
  // Only the appended part is rewritten: CR is dropped and LF becomes a space, so "a\r\nb" becomes
  // "a b".
  for (std::size_t i = start; i < value.size(); ++i) {
    if (value[i] != '\r') value[kept++] = value[i] == '\n' ? ' ' : value[i];
  }
  value.resize(kept);
}

std::optional<std::string> ShowNumber(double number, const std::string& format) {
  if (format.empty() || format == "General" || format == "@") {
    // Whole numbers below 1e15 show without decimals, so 3.0 shows as "3"; other numbers show in
    // shortest form.
    if (std::trunc(number) == number && std::fabs(number) < 1e15) {
      return std::to_string(static_cast<long long>(number));
    }
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return std::string(text, end);
  }
  const std::size_t dot = format.find('.');
  const std::string whole = format.substr(0, dot), decimals = dot == std::string::npos ? "" : format.substr(dot + 1);
  const auto zeros = [](const std::string& part) { return part.find_first_not_of('0') == std::string::npos; };
  if (whole.empty() || !zeros(whole) || !zeros(decimals) || (dot != std::string::npos && decimals.empty()) ||
      whole.size() > 30 || decimals.size() > 30) {
    return std::nullopt;
  }
  // "0.00" gives width 4 and 2 decimals, so 3.14159 shows as 3.14. A negative number gets one more
  // width for its sign, so -5 with "00" shows as -05.
  const int width = static_cast<int>(whole.size() + (decimals.empty() ? 0 : decimals.size() + 1));
  char text[400];
  std::snprintf(text, sizeof text, "%0*.*f", width + (number < 0), static_cast<int>(decimals.size()), number);
  return std::string(text);
}

void RefuseSheetChoice(const std::string& wanted, const std::vector<std::string>& names) {
  if (names.empty()) Fail(0, 0, Message("the spreadsheet has no sheet"));
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + Excerpt(name) + "'";
  if (wanted.empty()) Fail(0, 0, Message("the spreadsheet shows none of its sheets; its sheets are %1", {list}));
  Fail(0, 0, Message("the spreadsheet has no sheet '%1'; its sheets are %2", {Excerpt(wanted), list}));
}

std::optional<double> StoredNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads "inf" and "nan"; isfinite refuses both.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

void RowCells::Start(std::size_t row) {
  record_.line = row;
  record_.count = 0;
  // The values keep their slots, emptied, so the record's size carries over from row to row.
  for (std::string& value : record_.values) value.clear();
  std::fill(record_.fromNumber.begin(), record_.fromNumber.end(), false);
}

void RowCells::Put(std::size_t column, std::string value, bool number) {
  if (value.empty()) return;
  // The length is refused even for a column that is not kept.
  if (value.size() > valueBytes_) {
    Fail(record_.line, column, Message("a value is longer than %1 bytes", {std::to_string(valueBytes_)}));
  }
  // count is the highest column with a value, even past maxKept: with maxKept 3, column 5 gives
  // count 5 and keeps nothing.
  record_.count = std::max(record_.count, column);
  if (column > maxKept_) return;
  if (record_.values.size() < column) record_.values.resize(column), record_.fromNumber.resize(column);
  record_.values[column - 1] = std::move(value);
  record_.fromNumber[column - 1] = number;
}

}  // namespace quillora::lists
