#pragma once

#include <memory>
#include <string>

#include "core/lists/address_list.h"
#include "core/lists/record_reader.h"
#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// The rows of one sheet of an .xlsx workbook in archive, which must outlive
// them: the one named wanted, or without a name the first that is not
// hidden; placed under its name (sheet). Raises Stop when there is none.
std::unique_ptr<RecordReader> XlsxSheet(SheetArchive& archive, const std::string& wanted, AddressListLimits limits,
                                        std::string& sheet);

}  // namespace quillora::lists
