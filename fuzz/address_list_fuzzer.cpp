// The address-list reader on any bytes, and a round trip: a list written
// with every value quoted reads back the same values.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/address_list.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string raw = input.ConsumeRandomLengthString();
  const auto read = quillora::ReadAddressList(raw);
  if (const auto* list = std::get_if<quillora::AddressList>(&read)) {
    std::size_t line = 0;
    for (const auto& row : list->rows) {
      Check(row.values.size() == list->columns.size());
      Check(row.line > line);
      line = row.line;
      list->Apply({}, row);
    }
  }

  // ASCII values read back unchanged whatever they hold: quotes, commas, line breaks.
  const std::vector<std::string> header = {"Name1", "Addr1", "Postcode2Up"};
  std::vector<std::vector<std::string>> rows;
  std::string csv = "Name1,Addr1,Postcode2Up\r\n";
  while (input.remaining_bytes() > 0 && rows.size() < 50) {
    std::vector<std::string>& row = rows.emplace_back();
    for (std::size_t c = 0; c < header.size(); ++c) {
      std::string value = input.ConsumeRandomLengthString(40);
      for (char& ch : value) ch = static_cast<char>(ch & 0x7F);
      csv += (c ? "," : "") + Quoted(value);
      row.push_back(std::move(value));
    }
    csv += input.ConsumeBool() ? "\r\n" : "\n";
  }
  const auto back = quillora::ReadAddressList(csv);
  const auto* list = std::get_if<quillora::AddressList>(&back);
  Check(list != nullptr);
  Check(list->rows.size() == rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) Check(list->rows[r].values == rows[r]);
  return 0;
}
