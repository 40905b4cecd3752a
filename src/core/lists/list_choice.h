#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/lists/list_rows.h"
#include "core/lists/row_ranges.h"

namespace quillora {

// What became of a row the last time it was sent.
enum class RowOutcome {
  kNone,     // not sent yet
  kPrinted,  // its job completed
  kFailed,   // its job did not print: checked again for a second try
  // Its job's end is not known (the scheduler stopped answering): it may
  // have printed, so it is left unchecked until someone has looked.
  kUnknown,
};

// An address list's rows as the window works on them: which are checked
// for the next run, and what became of each one sent. Only a row that can
// print can be checked.
class ListChoice {
 public:
  ListChoice() = default;
  // Every row that can print is checked.
  explicit ListChoice(ListRows rows);

  const std::vector<const FieldKey*>& columns() const { return rows_.columns; }
  std::size_t size() const { return rows_.rows.size(); }
  const ListRow& row(std::size_t at) const { return rows_.rows[at]; }
  bool checked(std::size_t at) const { return checked_[at]; }
  RowOutcome outcome(std::size_t at) const { return outcomes_[at]; }
  bool checkable(std::size_t at) const { return rows_.rows[at].printable(); }

  // False, and nothing changed, for a row that cannot print.
  bool SetChecked(std::size_t at, bool checked);
  void CheckAll();
  void CheckNone();
  void Invert();

  // What a range named that could not be checked, as row ranges ("35",
  // "1,27-30"): rows the list does not have, and rows that cannot print.
  struct RangeLeftovers {
    std::string notInList;
    std::string cannotPrint;
  };
  // Checks the printable rows that ranges names and unchecks the others.
  RangeLeftovers CheckRanges(const RowRanges& ranges);

  // The checked rows, indices in list order.
  std::vector<std::size_t> Checked() const;
  // The rows of a job that has its outcome: printed and unknown ones are
  // unchecked, failed ones stay checked.
  void Mark(const std::vector<std::size_t>& rows, RowOutcome outcome);

 private:
  ListRows rows_;
  std::vector<bool> checked_;
  std::vector<RowOutcome> outcomes_;
};

}  // namespace quillora
