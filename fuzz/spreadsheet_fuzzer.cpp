// The spreadsheet reader on any archive: every refusal says why, every row
// holds bounded values, a second pass gives the rows of the first; and a
// round trip: a sheet written with any texts, as .xlsx and as .ods, reads
// back the same texts, rows and order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "core/lists/address_list.h"
#include "core/text/texts.h"
#include "platform/lists/spreadsheet.h"
#include "support/zip_archive.h"

namespace {

struct Read {
  bool refused = false;
  std::vector<std::vector<std::string>> rows;  // UTF-8
};

Read ReadAll(const std::string& bytes) {
  Read read;
  quillora::AddressListLimits limits;
  limits.listBytes = 1 << 22;
  auto opened = quillora::SpreadsheetFromBytes(bytes, "", limits);
  if (!opened) {
    read.refused = true;
    return read;
  }
  if (const auto* error = std::get_if<quillora::AddressListError>(&*opened)) {
    Check(!error->message.empty());
    read.refused = true;
    return read;
  }
  auto& reader = std::get<quillora::AddressListReader>(*opened);
  for (quillora::AddressList::Row row; reader.Next(row);) {
    Check(row.values.size() == reader.columns().size());
    auto& values = read.rows.emplace_back();
    for (const auto& value : row.values) {
      Check(value.size() <= 2 * limits.valueBytes);
      values.push_back(quillora::FromTexts(value));
    }
  }
  if (reader.error()) {
    Check(!reader.error()->message.empty());
    read.refused = true;
    return read;
  }
  // A second pass reads the rows kept by the first: the same rows.
  Check(!reader.Rewind());
  std::size_t count = 0;
  for (quillora::AddressList::Row row; reader.Next(row); ++count) {
    Check(count < read.rows.size());
    for (std::size_t c = 0; c < row.values.size(); ++c)
      Check(quillora::FromTexts(row.values[c]) == read.rows[count][c]);
  }
  Check(!reader.error() && count == read.rows.size());
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Any archive, and one with any content.xml or sheet.
  ReadAll(input.ConsumeRandomLengthString(4096));
  const std::string part = input.ConsumeRandomLengthString(4096);
  ReadAll(quillora::test::ZipBytes({{"content.xml", part}}));
  ReadAll(quillora::test::ZipBytes(
      {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" r:id=\"r\" xmlns:r=\"x\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r\" Target=\"s.xml\"/></Relationships>"},
       {"xl/s.xml", part}}));

  // Texts of a small alphabet that XML and the sheets' own rules meet.
  static const char* const kPieces[] = {"a", "Z", " ", "\t", "\n", "<", "&", "\"", "'", ">", "7", "张", "é", "；"};
  std::vector<std::vector<std::string>> rows = {{"Name1", "Addr1", "Postcode2Up"}};
  std::vector<std::vector<std::string>> expected;
  while (input.remaining_bytes() > 0 && rows.size() < 40) {
    auto& row = rows.emplace_back();
    bool blank = true;
    for (int c = 0; c < 3; ++c) {
      std::string value;
      for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(0, 6); n > 0; --n) {
        value += kPieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
      }
      blank = blank && value.empty();
      row.push_back(value);
    }
    if (blank) continue;
    auto& shown = expected.emplace_back();
    for (std::string value : row) {
      for (char& ch : value) ch = ch == '\n' ? ' ' : ch;
      shown.push_back(value);
    }
  }
  for (const auto& parts : {quillora::test::Xlsx(rows), quillora::test::Ods(rows)}) {
    const Read back = ReadAll(quillora::test::ZipBytes(parts));
    Check(!back.refused);
    Check(back.rows == expected);
  }
  return 0;
}
