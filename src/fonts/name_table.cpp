/*
 * Builds a format 0 name table with four Windows-platform records: family, subfamily "Regular",
 * full name and PostScript name, each stored as UTF-16BE. The records and the string storage are
 * built side by side, and the six-byte header is put in front of them.
 */
#include "fonts/name_table.h"

#include <utility>
#include <vector>

#include "fonts/big_endian.h"

namespace quillora {

std::string WriteNameTable(const std::string& family, const std::string& postscriptName) {
  enum : std::uint32_t { kFamily = 1, kSubfamily = 2, kFullName = 4, kPostscriptName = 6 };
  const std::vector<std::pair<std::uint32_t, std::string>> names{
      {kFamily, family}, {kSubfamily, "Regular"}, {kFullName, family}, {kPostscriptName, postscriptName}};
  std::string records, strings;
  for (const auto& [id, text] : names) {
    std::string utf16;
    for (const char c : text) {
      // Each byte becomes one 16-bit code unit, and any byte of 0x80 or more becomes '?', so each
      // string's stored length is twice its byte count.
      Append16(utf16, static_cast<unsigned char>(c) < 0x80 ? static_cast<std::uint32_t>(c) : '?');
    }
    Append16(records, 3);       // Windows
    Append16(records, 1);       // Unicode BMP
    Append16(records, 0x0409);  // English (United States)
    Append16(records, id);
    Append16(records, static_cast<std::uint32_t>(utf16.size()));
    // Offset within the string storage, which starts right after the records.
    Append16(records, static_cast<std::uint32_t>(strings.size()));
    strings += utf16;
  }
  std::string table;
  Append16(table, 0);
  Append16(table, static_cast<std::uint32_t>(names.size()));
  // The storage starts after six header bytes and 12 bytes per record: 6 + 4 × 12 = 54.
  Append16(table, static_cast<std::uint32_t>(6 + records.size()));
  return table + records + strings;
}

}  // namespace quillora
