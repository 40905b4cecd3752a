/*
 * Parses comma-separated address lists into columns bound to settings fields and rows of values. A
 * UTF-8 byte-order mark is stripped first and the rest tested for UTF-8. SplitRecords then cuts
 * the bytes into records tagged with their starting line, and ReadAddressList checks the header
 * against the settings keys and every row against the header's width. Values go through ToTexts
 * only when the content is UTF-8; otherwise the raw bytes are kept. Apply later writes one row
 * over a base set of fields.
 */
#include "core/address_list.h"

#include <algorithm>

namespace quillora {
namespace {

// True when bytes are well-formed UTF-8 (shortest forms, no surrogates).
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t more = 0;
    unsigned int min = 0, code = 0;
    // For example, C3 A9 decodes to 0xE9, which is at least the two-byte minimum 0x80 and so is
    // accepted. C0 80 decodes to 0, which is below 0x80, and is refused as overlong.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // s.size() - i counts the lead byte too, hence <=: the continuation bytes must all fit before
    // the end.
    if (s.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3F);
    }
    // Refuses values above the Unicode maximum and UTF-16 surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

struct Record {
  std::size_t line;
  std::vector<std::string> fields;
};

// RFC 4180 records; CRLF or LF ends a record outside quotes.
std::variant<std::vector<Record>, AddressListError> SplitRecords(std::string_view s) {
  std::vector<Record> records;
  // Newlines inside quoted values are counted too, so each record's line is where it starts.
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < s.size()) {
    Record record{line, {}};
    // A record with a single empty unquoted field is a blank line and is dropped; a quoted empty
    // value or a comma keeps it.
    bool blank = true;
    for (;;) {
      std::string field;
      const std::size_t column = record.fields.size() + 1;
      if (i < s.size() && s[i] == '"') {
        blank = false;
        const std::size_t openLine = line;
        ++i;
        for (;;) {
          // An unclosed quote is reported at the line where it opened.
          if (i >= s.size()) return AddressListError{openLine, column, "a quoted value is not closed"};
          if (s[i] == '"') {
            // A doubled quote inside quotes stands for one quote character.
            if (i + 1 < s.size() && s[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (s[i] == '\n') ++line;
          field += s[i++];
        }
        // After a closing quote only a comma, LF, CRLF or the end may follow; a lone CR is
        // refused.
        if (i < s.size() && s[i] != ',' && s[i] != '\n' && !(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) {
          return AddressListError{line, column, "unexpected text after a closing quote"};
        }
      } else {
        // A CR not followed by LF stays part of an unquoted value.
        while (i < s.size() && s[i] != ',' && s[i] != '\n' && !(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) {
          if (s[i] == '"') return AddressListError{line, column, "a quote inside an unquoted value"};
          field += s[i++];
        }
        if (!field.empty()) blank = false;
      }
      record.fields.push_back(std::move(field));
      if (i < s.size() && s[i] == ',') {
        blank = false;
        ++i;
        continue;
      }
      break;
    }
    if (i < s.size()) {
      // Skips two bytes for CRLF and one for LF.
      i += s[i] == '\r' ? 2 : 1;
      ++line;
    }
    if (!blank) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

EnvelopeFields AddressList::Apply(const EnvelopeFields& base, const Row& row) const {
  EnvelopeFields fields = base;
  // Relies on one value per column, which ReadAddressList checks; each column's member pointer
  // selects the field it overwrites.
  for (std::size_t c = 0; c < columns.size(); ++c) fields.*columns[c]->member = row.values[c];
  return fields;
}

std::variant<AddressList, AddressListError> ReadAddressList(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const bool bom = bytes.substr(0, kBom.size()) == kBom;
  if (bom) bytes.remove_prefix(kBom.size());
  const bool utf8 = bom || IsUtf8(bytes);

  auto split = SplitRecords(bytes);
  if (auto* error = std::get_if<AddressListError>(&split)) return *error;
  auto& records = std::get<std::vector<Record>>(split);
  if (records.empty()) return AddressListError{1, 0, "the list is empty: its first row must name the columns"};

  AddressList list;
  const Record& header = records.front();
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string& name = header.fields[c];
    const FieldKey* field = FindField(name);
    if (!field) return AddressListError{header.line, c + 1, "'" + name + "' is not a settings key"};
    // Duplicates are compared by the key found, not by the spelling in the header.
    if (std::find(list.columns.begin(), list.columns.end(), field) != list.columns.end()) {
      return AddressListError{header.line, c + 1, "column '" + name + "' appears twice"};
    }
    list.columns.push_back(field);
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    Record& record = records[r];
    // A row with the wrong number of values is refused as a whole, with column 0. A header with no
    // further rows gives a list with no rows, not an error.
    if (record.fields.size() != header.fields.size()) {
      return AddressListError{record.line, 0,
                              "has " + std::to_string(record.fields.size()) + " values for " +
                                  std::to_string(header.fields.size()) + " columns"};
    }
    AddressList::Row row{record.line, {}};
    for (std::string& value : record.fields) row.values.push_back(utf8 ? ToTexts(value) : std::move(value));
    list.rows.push_back(std::move(row));
  }
  return list;
}

}  // namespace quillora
