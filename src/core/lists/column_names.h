#pragma once

#include <optional>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/lists/address_list.h"
#include "core/lists/csv_parser.h"

namespace quillora::lists {

// The fields the header row names, into columns, or why it names none or one
// twice. A column is named by settings key or by the field's Chinese name in
// either encoding (the list's is not known yet); blanks around it ignored.
// "称谓" (or NameWord) names the word after the recipient's name.
std::optional<AddressListError> CheckHeader(const Record& header, std::vector<const FieldKey*>& columns);

}  // namespace quillora::lists
