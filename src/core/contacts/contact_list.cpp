#include "core/contacts/contact_list.h"

#include <algorithm>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "core/lists/csv_parser.h"
#include "core/text/excerpt.h"
#include "core/text/texts.h"

namespace quillora {
namespace {

enum class Column { kName, kAddress, kPostcode, kPhones, kWord, kOrganisation, kGroups, kNote };

constexpr struct {
  std::string_view name;
  Column column;
} kColumnNames[] = {
    {"姓名", Column::kName},         {"收信人姓名", Column::kName},     {"Name1", Column::kName},
    {"地址", Column::kAddress},      {"收信人地址", Column::kAddress},  {"Addr1", Column::kAddress},
    {"邮编", Column::kPostcode},     {"收信人邮编", Column::kPostcode}, {"Postcode1", Column::kPostcode},
    {"电话", Column::kPhones},       {"手机", Column::kPhones},         {"称谓", Column::kWord},
    {"单位", Column::kOrganisation}, {"分组", Column::kGroups},         {"备注", Column::kNote},
};

// The order WriteContactList writes them in.
constexpr std::string_view kWritten[] = {"姓名", "地址", "邮编", "电话", "称谓", "单位", "分组", "备注"};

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

std::string Quoted(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ";") + item;
  return joined;
}

}  // namespace

std::variant<std::vector<Contact>, AddressListError> ParseContactList(std::string_view bytes,
                                                                      AddressListLimits limits) {
  if (bytes.size() > limits.listBytes) return AddressListError{0, 0, Message("the list is too large")};
  const bool utf8 = bytes.substr(0, 3) == "\xEF\xBB\xBF" || DetectEncoding(bytes) == TextEncoding::Utf8;
  const auto text = [utf8](const std::string& value) { return utf8 ? value : FromTexts(value); };
  lists::MemorySource source(bytes);
  lists::Parser parser(source, limits, nullptr, nullptr);
  std::vector<Contact> contacts;
  try {
    parser.Begin();
    lists::Record header;
    if (!parser.NextRecord(header, 64)) {
      return AddressListError{1, 0, Message("the list is empty: its first row must name the columns")};
    }
    std::vector<Column> columns;
    for (std::size_t c = 0; c < std::min(header.count, header.values.size()); ++c) {
      const std::string name(Trimmed(text(header.values[c])));
      const auto known = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                      [&](const auto& entry) { return entry.name == name; });
      if (known == std::end(kColumnNames)) {
        return AddressListError{1, c + 1, Message("'%1' names no field", {Excerpt(name)})};
      }
      if (std::find(columns.begin(), columns.end(), known->column) != columns.end()) {
        return AddressListError{1, c + 1, Message("column '%1' names %2 a second time", {Excerpt(name), name})};
      }
      columns.push_back(known->column);
    }
    lists::Record row;
    while (parser.NextRecord(row, columns.size())) {
      if (row.count != columns.size()) {
        return AddressListError{
            row.line, 0,
            Message("has %1 values for %2 columns", {std::to_string(row.count), std::to_string(columns.size())})};
      }
      Contact c;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string value = text(row.values[i]);
        switch (columns[i]) {
          case Column::kName: c.name = Trimmed(value); break;
          case Column::kAddress: c.address = Trimmed(value); break;
          case Column::kPostcode: c.postcode = Trimmed(value); break;
          case Column::kPhones: c.phones = Split(value); break;
          case Column::kOrganisation: c.organisation = Trimmed(value); break;
          case Column::kGroups: c.groups = Split(value); break;
          case Column::kNote: c.note = value; break;
          case Column::kWord: {
            const auto word = NameWordOf(value);
            if (!word)
              return AddressListError{row.line, i + 1, Message("'%1' is no word after a name", {Excerpt(value)})};
            c.word = *word;
            break;
          }
        }
      }
      contacts.push_back(std::move(c));
    }
  } catch (const lists::Stop& stop) {
    return stop.error;
  }
  return contacts;
}

std::string WriteContactList(const std::vector<Contact>& contacts) {
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < std::size(kWritten); ++i) out += (i ? "," : "") + std::string(kWritten[i]);
  out += "\r\n";
  for (const Contact& c : contacts) {
    const std::string word = c.word == NameWord::kNone ? "none" : std::string(TextOf(c.word));
    for (const std::string* value : {&c.name, &c.address, &c.postcode}) out += Quoted(*value) + ",";
    out += Quoted(Joined(c.phones)) + "," + Quoted(word) + "," + Quoted(c.organisation) + "," +
           Quoted(Joined(c.groups)) + "," + Quoted(c.note) + "\r\n";
  }
  return out;
}

std::string WriteRecipientList(const std::vector<Contact>& contacts) {
  std::string out = "\xEF\xBB\xBFName1,Addr1,Postcode1\r\n";
  for (const Contact& c : contacts) out += Quoted(c.name) + "," + Quoted(c.address) + "," + Quoted(c.postcode) + "\r\n";
  return out;
}

Contact ContactOfFields(const EnvelopeFields& fields) {
  Contact c;
  c.name = Trimmed(FromTexts(fields.Name1));
  c.address = Trimmed(FromTexts(fields.Addr1));
  c.postcode = Trimmed(FromTexts(fields.Postcode1));
  return c;
}

}  // namespace quillora
