// The address-list reader on any bytes: the encoding it chooses is one the
// whole list is valid in, every value is one bounded line; and a round trip:
// a list written with every value quoted reads back the same values.
#include <fuzzer/FuzzedDataProvider.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/lists/address_list.h"

namespace {

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}

// Whether iconv converts all of bytes from the encoding.
bool ValidIn(const char* encoding, std::string bytes) {
  const iconv_t cd = iconv_open("UTF-32LE", encoding);
  Check(cd != reinterpret_cast<iconv_t>(-1));
  char* in = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0 && ok) {
    char buffer[1024];
    char* out = buffer;
    std::size_t room = sizeof buffer;
    ok = iconv(cd, &in, &left, &out, &room) != static_cast<std::size_t>(-1) || errno == E2BIG;
  }
  iconv_close(cd);
  return ok;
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
  const auto read = quillora::ReadAddressList(raw);
  if (const auto* list = std::get_if<quillora::AddressList>(&read)) {
    const bool bom = raw.starts_with("\xEF\xBB\xBF");
    if (list->encoding == quillora::ListEncoding::kUtf8) {
      Check(ValidIn("UTF-8", bom ? raw.substr(3) : raw));
    } else {
      Check(!bom && !ValidIn("UTF-8", raw) && ValidIn("GB18030", raw));
    }
    std::size_t line = 0;
    for (const auto& row : list->rows) {
      Check(row.values.size() == list->columns.size());
      Check(row.line > line);
      line = row.line;
      for (const auto& value : row.values) {
        Check(value.size() <= quillora::AddressListLimits{}.valueBytes * 2);
        Check(value.find('\n') == std::string::npos);
        Check(ValidIn("GB18030", value));
      }
      list->Apply({}, row);
    }
  } else {
    const auto& error = std::get<quillora::AddressListError>(read);
    Check(error.line >= 1 && !error.message.empty());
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
  const auto back = quillora::ReadAddressList(csv);
  const auto* list = std::get_if<quillora::AddressList>(&back);
  Check(list != nullptr);
  Check(list->rows.size() == rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) Check(list->rows[r].values == rows[r]);
  return 0;
}
