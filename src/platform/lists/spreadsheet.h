#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/lists/address_list.h"

namespace quillora {

// An address list in a spreadsheet, .xlsx (Excel, WPS) or .ods (LibreOffice),
// known by its content: the first sheet, or the one named sheet. Its rows are
// read like a CSV list's (the same header, limits and messages), placed as
// "sheet:B3"; each cell is the text it shows. A postcode from a number cell
// must show six digits (its cells formatted 000000), or its row is refused.
// Nothing when the file is not a zip archive (then it is no spreadsheet).
// liborcus, the one Debian library that reads both, builds the whole
// document in memory; so libzip and Qt's XML reader are used, row by row.
std::optional<std::variant<AddressListReader, AddressListError>> OpenSpreadsheet(const std::string& path,
                                                                                 const std::string& sheet,
                                                                                 AddressListLimits limits = {});
// The same from bytes in memory, which must outlive the reader.
std::optional<std::variant<AddressListReader, AddressListError>> SpreadsheetFromBytes(std::string_view bytes,
                                                                                      const std::string& sheet,
                                                                                      AddressListLimits limits = {});

}  // namespace quillora
