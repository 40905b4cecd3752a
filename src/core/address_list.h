#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/envelope_fields.h"

namespace quillora {

// An address list: the first row names the columns by settings keys, each
// further row gives one envelope's values for them (as Texts).
struct AddressList {
  struct Row {
    std::size_t line;  // where the row starts, from 1
    std::vector<Texts> values;
  };
  std::vector<const FieldKey*> columns;  // into kFieldKeys
  std::vector<Row> rows;

  // base with the row's values in place of the listed fields.
  EnvelopeFields Apply(const EnvelopeFields& base, const Row& row) const;
};

struct AddressListError {
  std::size_t line;
  std::size_t column;  // from 1; 0 when the whole row is at fault
  std::string message;
};

// Reads comma-separated values with RFC 4180 quoting, in UTF-8 (with or
// without byte-order mark) or GB18030, told apart by content. Blank lines
// are skipped.
std::variant<AddressList, AddressListError> ReadAddressList(std::string_view bytes);

}  // namespace quillora
