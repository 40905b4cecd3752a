/*
 * Builds minimal TrueType font data in memory for font tests. Numbers packs big-endian fields into
 * table bytes. LeastFace fills a fixed set of tables whose loca marks every glyph empty, merges
 * them with the caller's extra tables, and has SfntFace lay out a prefix for them ahead of a bare
 * sfnt header.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "fonts/big_endian.h"
#include "fonts/sfnt_face.h"

namespace quillora::test {

inline FontBytes BytesOf(const std::string& s) { return {reinterpret_cast<const unsigned char*>(s.data()), s.size()}; }

// Big-endian numbers of two or four bytes, one after the other.
inline std::string Numbers(std::initializer_list<std::pair<int, std::uint32_t>> fields) {
  std::string table;
  // Any size other than 2 writes four bytes, so {{2, 1000}, {2, 0}} gives four bytes and {{4,
  // 0x10000}} gives four.
  for (const auto& [size, value] : fields) size == 2 ? Append16(table, value) : Append32(table, value);
  return table;
}

inline constexpr std::uint32_t kLeastFaceGlyphs = 0xFFFF;  // as many as a face can have

// The least TrueType face FreeType opens with all its glyph ids: empty
// glyphs, one advance, and the given tables (a cmap, a name) besides.
inline std::string LeastFace(const std::map<std::uint32_t, std::string>& extra = {}) {
  // The fixed tables are assigned after extra is copied, so an extra table with one of their tags
  // is replaced.
  std::map<std::uint32_t, std::string> tables = extra;
  tables[SfntTag("head")] = Numbers({{4, 0x10000},
                                     {4, 0},
                                     {4, 0},
                                     {4, 0x5F0F3CF5},
                                     {2, 0},
                                     {2, 1000},
                                     {4, 0},
                                     {4, 0},
                                     {4, 0},
                                     {4, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 1000},
                                     {2, 1000},
                                     {2, 0},
                                     {2, 8},
                                     {2, 2},
                                     {2, 0},
                                     {2, 0}});
  tables[SfntTag("hhea")] = Numbers({{4, 0x10000},
                                     {2, 800},
                                     {2, 200},
                                     {2, 0},
                                     {2, 1000},
                                     {2, 0},
                                     {2, 0},
                                     {2, 1000},
                                     {2, 1},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 0},
                                     {2, 1}});
  tables[SfntTag("hmtx")] = Numbers({{2, 1000}, {2, 0}});
  tables[SfntTag("maxp")] = Numbers({{4, 0x5000}, {2, kLeastFaceGlyphs}});
  // Two zero bytes per entry for kLeastFaceGlyphs + 1 entries: 65536 entries, 131072 bytes. Equal
  // offsets give every glyph zero length, so one small zero-filled glyf serves all of them.
  tables[SfntTag("loca")] = std::string(2 * (kLeastFaceGlyphs + 1), '\0');
  tables[SfntTag("glyf")] = std::string(4, '\0');
  // Twelve bytes: a four-byte version and four two-byte fields, all zero, so it lists no tables.
  // It is read only to get a face whose StandalonePrefix lays out the tables given here.
  const std::string empty = Numbers({{4, 0x10000}, {2, 0}, {2, 0}, {2, 0}, {2, 0}});
  return SfntFace::Read(BytesOf(empty), 0)->StandalonePrefix(tables, 4) + empty;
}

}  // namespace quillora::test
