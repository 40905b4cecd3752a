#pragma once

#include <cstddef>

#include "core/lists/csv_parser.h"

namespace quillora::lists {

// A list that comes as rows of cells (a spreadsheet's sheet): UTF-8 values,
// each row numbered as its list numbers it, blank rows left out. A row's
// count is its last cell that is not empty; cells past it are empty.
class RecordReader {
 public:
  virtual ~RecordReader() = default;
  // Back to the first row. Raises Stop.
  virtual void Rewind() = 0;
  // The next row; false after the last. At most maxKept values are kept,
  // with fromNumber for each. Raises Stop.
  virtual bool Next(Record& record, std::size_t maxKept) = 0;
};

}  // namespace quillora::lists
