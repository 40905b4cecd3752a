/*
 * Reads contact lists and writes the address book out as lists. Both readers give
 * ContactsOfRecords a function that yields the next record and one that makes a value UTF-8: the
 * CSV reader drives the list parser over bytes, and the sheet reader drives a RecordReader. The
 * header row maps each column to a field through kColumnNames. Each later row becomes one Contact,
 * with its values put on one line, trimmed, or split at semicolons. The writers give UTF-8 with a
 * byte-order mark, CRLF rows and every value quoted.
 */
#include "core/contacts/contact_list.h"

#include <algorithm>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "core/lists/csv_parser.h"
#include "core/lists/record_reader.h"
#include "core/text/excerpt.h"
#include "core/text/texts.h"

namespace quillora {
namespace {

// The fields a column can fill; kColumnNames gives several header names for most of them.
enum class Column { kName, kAddress, kPostcode, kPhones, kWord, kOrganisation, kGroups, kNote };

constexpr struct {
  std::string_view name;
  Column column;
} kColumnNames[] = {
    {"姓名", Column::kName},         {"收信人姓名", Column::kName},     {"Name1", Column::kName},
    {"地址", Column::kAddress},      {"收信人地址", Column::kAddress},  {"Addr1", Column::kAddress},
    {"邮编", Column::kPostcode},     {"收信人邮编", Column::kPostcode}, {"Postcode1", Column::kPostcode},
    {"电话", Column::kPhones},       {"手机", Column::kPhones},         {"联系电话", Column::kPhones},
    {"称谓", Column::kWord},         {"单位", Column::kOrganisation},   {"工作单位", Column::kOrganisation},
    {"公司", Column::kOrganisation}, {"分组", Column::kGroups},         {"备注", Column::kNote},
};

// The order WriteContactList writes them in.
constexpr std::string_view kWritten[] = {"姓名", "地址", "邮编", "电话", "称谓", "单位", "分组", "备注"};

// Items between semicolons, each trimmed, with empties and repeats dropped: "a; b;;a" gives a and
// b. Without a semicolon, find gives npos, which min turns into the text's end, and the clamped
// removal then empties the text.
std::vector<std::string> Split(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t semicolon = std::min(text.find(';'), text.size());
    const std::string item(Trimmed(text.substr(0, semicolon)));
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    text.remove_prefix(std::min(semicolon + 1, text.size()));
  }
  return items;
}

// A value's line breaks as one space each: every field but the note is one
// printed line.
std::string OneLine(std::string_view value) {
  std::string line;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A CR LF pair is one break: its CR is skipped and the LF gives the single space, so "a\r\nb"
    // becomes "a b".
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
    line += value[i] == '\r' || value[i] == '\n' ? ' ' : value[i];
  }
  return line;
}

// A note's line breaks, however written, as "\n".
std::string Lines(std::string_view value) {
  std::string lines;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
    // As in OneLine, a CR LF pair keeps only its LF, and a CR alone becomes LF.
    lines += value[i] == '\r' ? '\n' : value[i];
  }
  return lines;
}

std::string Quoted(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    // Quotes inside are doubled: a"b is written "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  // Items are separated by ";", the form that Split reads back.
  for (const std::string& item : items) joined += (joined.empty() ? "" : ";") + item;
  return joined;
}

}  // namespace

namespace {

// The contacts of records whose first names the columns; text makes a
// value UTF-8. A sheet's row may end before its last columns, which are empty.
template <typename Next, typename Text>
std::variant<std::vector<Contact>, AddressListError> ContactsOfRecords(const Next& next, const Text& text,
                                                                       bool shortRows, const std::string& sheet) {
  // Errors carry the 1-based line and column, column 0 meaning the whole row, and the sheet's
  // name.
  const auto refused = [&sheet](std::size_t line, std::size_t column, std::string message) {
    return AddressListError{line, column, std::move(message), sheet};
  };
  std::vector<Contact> contacts;
  lists::Record header;
  // The second argument is the count of values to keep: 64 for the header, and the column count
  // for each later row.
  if (!next(header, 64)) return refused(1, 0, Message("the list is empty: its first row must name the columns"));
  std::vector<Column> columns;
  for (std::size_t c = 0; c < std::min(header.count, header.values.size()); ++c) {
    const std::string name(Trimmed(text(header.values[c])));
    const auto known = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                    [&](const auto& entry) { return entry.name == name; });
    if (known == std::end(kColumnNames))
      return refused(header.line, c + 1, Message("'%1' names no field", {Excerpt(name)}));
    // A field named twice is refused: 姓名 and Name1 together both map to kName.
    if (std::find(columns.begin(), columns.end(), known->column) != columns.end()) {
      return refused(header.line, c + 1, Message("column '%1' names %2 a second time", {Excerpt(name), name}));
    }
    columns.push_back(known->column);
  }
  lists::Record row;
  while (next(row, columns.size())) {
    // A CSV row must have exactly the header's count. A sheet's row may have fewer, and its
    // missing fields keep their defaults, but it may never have more.
    if (row.count > columns.size() || (!shortRows && row.count != columns.size())) {
      return refused(
          row.line, 0,
          Message("has %1 values for %2 columns", {std::to_string(row.count), std::to_string(columns.size())}));
    }
    Contact c;
    for (std::size_t i = 0; i < std::min(row.count, columns.size()); ++i) {
      // Only the note keeps its line breaks; every other value becomes one line before it is
      // trimmed or split.
      const std::string value = columns[i] == Column::kNote ? Lines(text(row.values[i])) : OneLine(text(row.values[i]));
      switch (columns[i]) {
        case Column::kName: c.name = Trimmed(value); break;
        case Column::kAddress: c.address = Trimmed(value); break;
        case Column::kPostcode: c.postcode = Trimmed(value); break;
        case Column::kPhones: c.phones = Split(value); break;
        case Column::kOrganisation: c.organisation = Trimmed(value); break;
        case Column::kGroups: c.groups = Split(value); break;
        case Column::kNote: c.note = value; break;
        case Column::kWord: {
          // An empty value or "none" gives kNone; any text NameWordOf does not know refuses the
          // row at this column.
          const auto word = NameWordOf(value);
          if (!word) return refused(row.line, i + 1, Message("'%1' is no word after a name", {Excerpt(value)}));
          c.word = *word;
          break;
        }
      }
    }
    contacts.push_back(std::move(c));
  }
  return contacts;
}

}  // namespace

std::variant<std::vector<Contact>, AddressListError> ParseContactList(std::string_view bytes,
                                                                      AddressListLimits limits) {
  // A list that is too large is refused before any byte is parsed, with no line or column.
  if (bytes.size() > limits.listBytes) return AddressListError{0, 0, Message("the list is too large")};
  // A byte-order mark or the detected encoding means UTF-8, and values then pass unchanged;
  // otherwise FromTexts converts each one.
  const bool utf8 = bytes.substr(0, 3) == "\xEF\xBB\xBF" || DetectEncoding(bytes) == TextEncoding::Utf8;
  const auto text = [utf8](const std::string& value) { return utf8 ? value : FromTexts(value); };
  lists::MemorySource source(bytes);
  lists::Parser parser(source, limits, nullptr, nullptr);
  // Keeps the line breaks of a quoted value, so a note of several lines survives.
  parser.keepLineBreaks = true;
  try {
    parser.Begin();
    return ContactsOfRecords(
        [&parser](lists::Record& record, std::size_t kept) { return parser.NextRecord(record, kept); }, text, false,
        "");
  } catch (const lists::Stop& stop) {
    // The parser stops by throwing, and the exception carries the error with its place.
    return stop.error;
  }
}

std::variant<std::vector<Contact>, AddressListError> ParseContactRecords(lists::RecordReader& records,
                                                                         const std::string& sheet) {
  try {
    // Rewinding first means reading starts from the header row, whatever was read before.
    records.Rewind();
    return ContactsOfRecords([&records](lists::Record& record, std::size_t kept) { return records.Next(record, kept); },
                             [](const std::string& value) { return value; }, true, sheet);
  } catch (const lists::Stop& stop) {
    AddressListError error = stop.error;
    // An error raised without a sheet is placed in this one.
    if (error.sheet.empty()) error.sheet = sheet;
    return error;
  }
}

std::string WriteContactList(const std::vector<Contact>& contacts) {
  // The list starts with the UTF-8 byte-order mark, which ParseContactList takes as UTF-8.
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < std::size(kWritten); ++i) out += (i ? "," : "") + std::string(kWritten[i]);
  out += "\r\n";
  for (const Contact& c : contacts) {
    // kNone is written as "none", which NameWordOf reads back as kNone.
    const std::string word = c.word == NameWord::kNone ? "none" : std::string(TextOf(c.word));
    // Values follow the order of kWritten, with name, address and postcode first.
    for (const std::string* value : {&c.name, &c.address, &c.postcode}) out += Quoted(*value) + ",";
    out += Quoted(Joined(c.phones)) + "," + Quoted(word) + "," + Quoted(c.organisation) + "," +
           Quoted(Joined(c.groups)) + "," + Quoted(c.note) + "\r\n";
  }
  return out;
}

std::string WriteRecipientList(const std::vector<Contact>& contacts, RecipientWords words) {
  std::string out = "\xEF\xBB\xBFName1,Addr1,Postcode1";
  // kTheList writes only the three recipient columns.
  out += words == RecipientWords::kEach ? ",NameWord\r\n" : "\r\n";
  for (const Contact& c : contacts) {
    out += Quoted(c.name) + "," + Quoted(c.address) + "," + Quoted(c.postcode);
    if (words == RecipientWords::kEach)
      out += "," + Quoted(c.word == NameWord::kNone ? "none" : std::string(TextOf(c.word)));
    out += "\r\n";
  }
  return out;
}

// Only the three recipient fields are taken; the word stays kShou and everything else stays empty.
Contact ContactOfFields(const EnvelopeFields& fields) {
  Contact c;
  c.name = Trimmed(FromTexts(fields.Name1));
  c.address = Trimmed(FromTexts(fields.Addr1));
  c.postcode = Trimmed(FromTexts(fields.Postcode1));
  return c;
}

}  // namespace quillora
