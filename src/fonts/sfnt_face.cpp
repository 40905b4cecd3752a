/*
 * Reads the table directory of one face in an sfnt file or collection, and builds a new directory
 * that makes a prefixed copy of the file read as that face alone. Read checks the version and that
 * each listed table lies inside the file, and TableBytes finds a table by tag. StandalonePrefix
 * drops the tables being replaced, puts the new ones after the directory, sorts the entries by tag
 * and shifts each original offset by the prefix's length. The file's own bytes can then stay where
 * they are, behind the prefix.
 */
#include "fonts/sfnt_face.h"

#include <algorithm>

#include "fonts/big_endian.h"

namespace quillora {
namespace {

constexpr std::size_t kDirectoryHeader = 12;
constexpr std::size_t kDirectoryEntry = 16;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
std::size_t Padded(std::size_t length) { return (length + 3) / 4 * 4; }

// Sums the table as big-endian 32-bit words, padded with zeros at the end and wrapping modulo
// 2^32: bytes 00 00 00 01 00 00 00 02 give 3.
std::uint32_t Checksum(const std::string& table) {
  std::uint32_t sum = 0, word = 0;
  for (std::size_t i = 0; i < Padded(table.size()); ++i) {
    word = word << 8 | (i < table.size() ? static_cast<unsigned char>(table[i]) : 0u);
    if (i % 4 == 3) {
      sum += word;
      word = 0;
    }
  }
  return sum;
}

}  // namespace

std::optional<SfntFace> SfntFace::Read(FontBytes file, unsigned index) {
  std::size_t start = 0;
  // In a collection header, the face count is at byte 8 and each face's directory offset follows
  // from byte 12, four bytes apiece.
  if (Read32(file, 0) == SfntTag("ttcf")) {
    if (index >= Read32(file, 8)) return std::nullopt;
    start = Read32(file, 12 + 4 * static_cast<std::size_t>(index));
  } else if (index != 0) {
    return std::nullopt;
  }
  const std::uint32_t version = Read32(file, start);
  // 0x00010000 marks TrueType outlines, 'OTTO' CFF outlines and 'true' Apple TrueType.
  if (version != 0x00010000 && version != SfntTag("OTTO") && version != SfntTag("true")) return std::nullopt;
  const std::size_t count = Read16(file, start + 4);
  // Checks that the whole directory fits in the file before any entry is read.
  if (start + kDirectoryHeader + count * kDirectoryEntry > file.size()) return std::nullopt;
  std::vector<Table> tables;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = start + kDirectoryHeader + i * kDirectoryEntry;
    const Table table{Read32(file, at), Read32(file, at + 4), Read32(file, at + 8), Read32(file, at + 12)};
    // Written as a subtraction so that offset plus length cannot overflow.
    if (table.offset > file.size() || file.size() - table.offset < table.length) return std::nullopt;
    tables.push_back(table);
  }
  return SfntFace(file, version, std::move(tables));
}

FontBytes SfntFace::TableBytes(std::uint32_t tag) const {
  for (const Table& table : tables_) {
    // The first entry with the tag wins, in directory order.
    if (table.tag == tag) return file_.subspan(table.offset, table.length);
  }
  return {};
}

std::string SfntFace::StandalonePrefix(const std::map<std::uint32_t, std::string>& replacements,
                                       std::size_t alignment) const {
  std::vector<Table> tables;
  for (const Table& table : tables_) {
    if (!replacements.contains(table.tag)) tables.push_back(table);
  }
  // New tables start right after the directory, which counts both kept and new tables: 10 kept and
  // 2 new put the first new table at 12 + 12 × 16 = 204.
  std::size_t length = kDirectoryHeader + (tables.size() + replacements.size()) * kDirectoryEntry;
  for (const auto& [tag, bytes] : replacements) {
    tables.push_back(
        {tag, Checksum(bytes), static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(bytes.size())});
    length += Padded(bytes.size());
  }
  // Rounded up to alignment: a length of 300 with an alignment of 4096 gives 4096.
  const std::size_t prefixLength = (length + alignment - 1) / alignment * alignment;
  // The directory's table count is 16 bits.
  if (tables.size() > 0xFFFF) return {};
  // Stable, so that of two tables with one tag the one readers take stays first.
  std::stable_sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

  std::string prefix;
  Append32(prefix, version_);
  Append16(prefix, static_cast<std::uint32_t>(tables.size()));
  // The binary-search hints every sfnt directory carries.
  std::uint32_t power = 1, log2 = 0;
  // power is the largest power of two not above the table count: 12 tables give 8 and log2 3, so
  // the three hints are 128, 3 and 192 − 128 = 64.
  while (power * 2 <= tables.size()) {
    power *= 2;
    ++log2;
  }
  Append16(prefix, power * kDirectoryEntry);
  Append16(prefix, log2);
  Append16(prefix, static_cast<std::uint32_t>(tables.size() * kDirectoryEntry - power * kDirectoryEntry));
  for (const Table& table : tables) {
    const bool replaced = replacements.contains(table.tag);
    Append32(prefix, table.tag);
    Append32(prefix, table.checksum);
    // A new table's offset already counts from the prefix start; a kept table moves by
    // prefixLength because the file now starts there. Kept checksums stay as they were, since
    // those bytes do not change.
    Append32(prefix, replaced ? table.offset : static_cast<std::uint32_t>(table.offset + prefixLength));
    Append32(prefix, table.length);
  }
  // Written in map order, the order their offsets were given in, so each table lands where its
  // entry points.
  for (const auto& [tag, bytes] : replacements) {
    prefix += bytes;
    prefix.append(Padded(bytes.size()) - bytes.size(), '\0');
  }
  // Zero-fills up to prefixLength, so the file starts exactly where the shifted offsets expect it.
  prefix.resize(prefixLength, '\0');
  return prefix;
}

}  // namespace quillora
