#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/lists/address_list.h"
#include "core/lists/record_reader.h"

namespace quillora {

// An address list: a CSV list, or a spreadsheet, .xlsx (Excel, WPS) or .ods
// (LibreOffice), known by its content: the first sheet shown (hidden ones
// are passed over), or the one named sheet (only a spreadsheet has sheets).
// A spreadsheet's rows are read like a CSV list's (the same header, limits
// and messages), placed as "sheet:B3"; each cell is the text it shows, or
// where it shows none its saved value (a formula without one is refused). A
// postcode from a number cell must show six digits (its cells formatted
// 000000), or its row is refused. The file is opened and read once, so a
// pipe serves as well. Raises Exception when the list's copy cannot be made.
// liborcus, the one Debian library that reads both, builds the whole
// document in memory; so libzip and expat are used, row by row.
std::variant<AddressListReader, AddressListError> OpenAddressList(const std::string& path, const std::string& sheet,
                                                                  AddressListLimits limits = {});
// A spreadsheet from bytes in memory, which must outlive the reader; nothing
// when they are no zip archive (then they are no spreadsheet).
std::optional<std::variant<AddressListReader, AddressListError>> SpreadsheetFromBytes(std::string_view bytes,
                                                                                      const std::string& sheet,
                                                                                      AddressListLimits limits = {});

// A spreadsheet's rows as they stand, for readers of other columns than an
// address list's; the same bytes, nothing and errors as SpreadsheetFromBytes.
struct SheetRows {
  std::unique_ptr<lists::RecordReader> records;
  std::string sheet;
};
std::optional<std::variant<SheetRows, AddressListError>> SpreadsheetRowsFromBytes(std::string_view bytes,
                                                                                  const std::string& sheet,
                                                                                  AddressListLimits limits = {});

}  // namespace quillora
