#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists/csv_parser.h"

namespace quillora::lists {

// The widest sheet either program makes, and the most rows.
constexpr std::size_t kMaxColumn = 16384;
constexpr std::size_t kMaxRow = 1048576;

// Refuses the list at a place of the sheet (0 for none). Raises Stop.
[[noreturn]] void Fail(std::size_t line, std::size_t column, const std::string& message);

// "B12" -> column 2; 0 when it names none.
std::size_t ColumnOf(const std::string& cell);

// A whole number written plainly; nothing for anything else.
std::optional<std::size_t> Whole(const std::string& text);

// A line break in a cell prints as one space, as in a CSV list.
void AppendText(std::string& value, std::string_view text);

// A number as the cell shows it: General, or digits padded with zeros
// ("000000" shows 10010 as 010010, "0.00" two decimals); nothing for a
// format read no further (dates, currencies, thousands).
std::optional<std::string> ShowNumber(double number, const std::string& format);

// Refuses the choice of a sheet: none named wanted, or without a name none
// shown; names are all the sheets.
[[noreturn]] void RefuseSheetChoice(const std::string& wanted, const std::vector<std::string>& names);

// A number written as a spreadsheet stores it; nothing when it is none.
std::optional<double> StoredNumber(const std::string& text);

// The cells of the row being read into a record: at most maxKept values
// are kept, the rest only counted, and no value passes the value limit.
class RowCells {
 public:
  RowCells(Record& record, std::size_t maxKept, std::size_t valueBytes)
      : record_(record), maxKept_(maxKept), valueBytes_(valueBytes) {}

  // Empties the record for the row numbered row.
  void Start(std::size_t row);
  // A cell's value; an empty one is no value. Raises Stop past the limit.
  void Put(std::size_t column, std::string value, bool number);
  Record& record() { return record_; }

 private:
  Record& record_;
  std::size_t maxKept_, valueBytes_;
};

}  // namespace quillora::lists
