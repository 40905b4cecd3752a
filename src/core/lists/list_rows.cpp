/*
 * Reads every row of an address list and lays each one out on the template, storing its values,
 * fields and page, or the fault or refusal that stops it. A second pass over the finished vector
 * marks each row whose paper differs from that of the first laid-out row, so that printable()
 * leaves it out.
 */
#include "core/lists/list_rows.h"

#include <utility>

#include "core/base/build_info.h"

namespace quillora {

std::variant<ListRows, AddressListError> LayOutListRows(AddressListReader& list, const EnvelopeFields& base,
                                                        NoticeLine notice, std::string_view nameWord,
                                                        Addressing addressing, Writing writing) {
  ListRows rows{list.columns(), {}};
  const EnvelopePage* first = nullptr;
  for (AddressList::Row row; list.Next(row);) {
    ListRow& laid = rows.rows.emplace_back();
    laid.line = row.line;
    laid.values = row.values;
    // Fields are filled in even for a faulty row, so that it can still be shown.
    laid.fields = list.Apply(base, row);
    if (row.fault) {
      laid.fault = std::move(row.fault);
      continue;
    }
    // A postcode abroad has its country's own form.
    if (addressing == Addressing::kDomestic) laid.warnings = PostcodeWarnings(rows.columns, row);
    // The row's own word after the name wins; the template's is used only when the row has none.
    laid.nameWord = ListNameWord(rows.columns, row).value_or(std::string(nameWord));
    auto layout = LayOutWritten(writing, addressing, laid.fields, kWebAddress, notice, laid.nameWord);
    if (auto* refusal = std::get_if<Refusal>(&layout)) {
      laid.refusal = std::move(*refusal);
      continue;
    }
    laid.page = std::get<EnvelopePage>(std::move(layout));
  }
  // A read error returns only the error, and the rows laid out so far are dropped.
  if (list.error()) return *list.error();
  // Compared once all rows are in place: the vector no longer moves them.
  for (ListRow& row : rows.rows) {
    if (!row.page) continue;
    // The first row with a page sets the size that every later page is compared against; rows with
    // a fault or refusal are skipped.
    if (!first) first = &*row.page;
    row.otherSize = row.page->paperLength != first->paperLength || row.page->paperWidth != first->paperWidth;
  }
  return rows;
}

}  // namespace quillora
