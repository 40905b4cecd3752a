// The address-list reader on any bytes: the encoding it chooses is one the
// whole list is valid in, every value is one bounded line; and a round trip:
// a list written with every value quoted reads back the same values.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/lists/address_list.h"
#include "core/text/text_converter.h"

namespace {

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
// Whether all of bytes converts from the encoding.
bool ValidIn(const char* encoding, const std::string& bytes) {
  return quillora::TextConverter("UTF-32LE", encoding).Converts(bytes);
}

// Every row of the list, through the reader as quillora-print uses it; the
// error that refused or stopped it.
struct WholeList {
  std::optional<quillora::AddressListReader> reader;
  std::vector<quillora::AddressList::Row> rows;
  std::optional<quillora::AddressListError> error;
};

WholeList ReadAll(std::string_view bytes) {
  WholeList list;
  auto opened = quillora::AddressListReader::FromBytes(bytes);
  if (const auto* error = std::get_if<quillora::AddressListError>(&opened)) {
    list.error = *error;
    return list;
  }
  list.reader.emplace(std::get<quillora::AddressListReader>(std::move(opened)));
  for (quillora::AddressList::Row row; list.reader->Next(row);) list.rows.push_back(row);
  list.error = list.reader->error();
  return list;
}

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A value as it reads back: each line break (CRLF, LF or CR) one space.
std::string OneLine(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    out += value[i] == '\r' || value[i] == '\n' ? ' ' : value[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string raw = input.ConsumeRandomLengthString();
  const WholeList read = ReadAll(raw);
  if (!read.error) {
    const quillora::AddressListReader& reader = *read.reader;
    const bool bom = raw.starts_with("\xEF\xBB\xBF");
    if (reader.encoding() == quillora::ListEncoding::kUtf8) {
      Check(ValidIn("UTF-8", bom ? raw.substr(3) : raw));
    } else {
      Check(!bom && !ValidIn("UTF-8", raw) && ValidIn("GB18030", raw));
    }
    std::size_t line = 0;
    Check(read.rows.size() == reader.rowCount());
    for (const auto& row : read.rows) {
      Check(row.values.size() == reader.columns().size());
      Check(row.line > line);
      line = row.line;
      // A bad row is placed at itself, and says why.
      if (row.fault) Check(row.fault->line == row.line && !row.fault->message.empty());
      for (const auto& value : row.values) {
        Check(value.size() <= quillora::AddressListLimits{}.valueBytes * 2);
        Check(value.find('\n') == std::string::npos);
        Check(ValidIn("GB18030", value));
      }
      reader.Apply({}, row);
    }
  } else {
    Check(read.error->line >= 1 && !read.error->message.empty());
  }

  // ASCII values read back whatever they hold: quotes, commas, line breaks.
  const std::vector<std::string> header = {"Name1", "Addr1", "Postcode2Up"};
  std::vector<std::vector<std::string>> rows;
  std::string csv = "Name1,Addr1,Postcode2Up\r\n";
  while (input.remaining_bytes() > 0 && rows.size() < 50) {
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t c = 0; c < header.size(); ++c) {
      std::string value = input.ConsumeRandomLengthString(40);
      for (char& ch : value) ch = static_cast<char>(ch & 0x7F);
      csv += (c ? "," : "") + Quoted(value);
      row.push_back(OneLine(value));
    }
    csv += input.ConsumeBool() ? "\r\n" : "\n";
  }
  const WholeList back = ReadAll(csv);
  Check(!back.error);
  Check(back.rows.size() == rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) Check(back.rows[r].values == rows[r] && !back.rows[r].fault);
  return 0;
}
