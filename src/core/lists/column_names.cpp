/*
 * Turns header values into field pointers, refusing the header at its first unknown or repeated
 * name, placed by its line and column.
 */
#include "core/lists/column_names.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/base/message.h"
#include "core/text/excerpt.h"

namespace quillora::lists {
namespace {

// The short names people give the recipient's columns, beside each text
// field's own Chinese name.
constexpr struct {
  std::string_view name;  // UTF-8
  Texts EnvelopeFields::*member;
} kShortColumnNames[] = {
    {"姓名", &EnvelopeFields::Name1},
    {"地址", &EnvelopeFields::Addr1},
    {"邮编", &EnvelopeFields::Postcode1},
    {"国家", &EnvelopeFields::Country1},
};

const FieldKey* ColumnField(std::string_view name) {
  // Only spaces and tabs are trimmed, so " 姓名\t" still matches 姓名.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  // Names are tried in this order, and the first match wins: the settings key, then the name
  // word's key in any ASCII case or its Chinese name, then text fields' Chinese names, then
  // country keys, then short names.
  if (const FieldKey* field = FindField(name)) return field;
  const auto sameKey = [](std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
  };
  if (sameKey(name, kNameWordColumn.key) || name == kNameWordColumn.name || name == ToTexts(kNameWordColumn.name)) {
    return &kNameWordColumn;
  }
  const auto names = [name](std::string_view chinese) { return name == chinese || name == ToTexts(chinese); };
  for (const FieldKey& field : kFieldKeys) {
    if (field.kind == FieldKind::kText && names(field.name)) return &field;
  }
  for (const FieldKey& field : kCountryKeys) {
    if (EqualIgnoringAsciiCase(field.key, name) || names(field.name)) return &field;
  }
  for (const auto& column : kShortColumnNames) {
    if (names(column.name)) return &FieldOf(column.member);
  }
  return nullptr;
}

}  // namespace

std::optional<AddressListError> CheckHeader(const Record& header, std::vector<const FieldKey*>& columns) {
  // count can exceed the values the parser kept, and values can hold stale entries past count, so
  // only the smaller of the two is read.
  for (std::size_t c = 0; c < std::min(header.count, header.values.size()); ++c) {
    const std::string& name = header.values[c];
    const FieldKey* field = ColumnField(name);
    if (!field) return AddressListError{header.line, c + 1, Message("'%1' names no field", {Excerpt(name)})};
    // The later column is the one refused: "地址" in columns B and D reports column 4.
    if (std::find(columns.begin(), columns.end(), field) != columns.end()) {
      return AddressListError{header.line, c + 1,
                              Message("column '%1' names %2 a second time", {Excerpt(name), field->key})};
    }
    columns.push_back(field);
  }
  return std::nullopt;
}

}  // namespace quillora::lists
