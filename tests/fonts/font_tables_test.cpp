#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "fonts/big_endian.h"
#include "fonts/character_map.h"
#include "fonts/name_table.h"
#include "fonts/sfnt_face.h"

namespace quillora {
namespace {

FontBytes BytesOf(const std::string& s) { return {reinterpret_cast<const unsigned char*>(s.data()), s.size()}; }

// A cmap table holding one subtable, with its encoding record.
std::string CmapWith(std::uint32_t platform, std::uint32_t encoding, const std::string& subtable) {
  std::string cmap;
  Append16(cmap, 0);
  Append16(cmap, 1);
  Append16(cmap, platform);
  Append16(cmap, encoding);
  Append32(cmap, 12);
  return cmap + subtable;
}

TEST(CharacterMap, WrittenMapReadsBackWithItsVariationSequences) {
  // Runs of glyphs, gaps, and a character beyond the Basic Multilingual Plane.
  const CharacterMap map{{0x20, 1}, {0x21, 2}, {0x22, 3}, {0x4E00, 10}, {0x4E01, 12}, {0x4E02, 13}, {0x20BB7, 40}};
  std::string variations;
  Append16(variations, 14);
  Append32(variations, 10);
  Append32(variations, 0);  // no selectors
  const std::string cmap = WriteCmap(map, BytesOf(CmapWith(0, 5, variations)));
  EXPECT_EQ(ReadCharacterMap(BytesOf(cmap)), map);
  EXPECT_NE(cmap.find(variations), std::string::npos);
}

// Format 4, as older TrueType fonts have only: a segment by delta, one through
// the glyph array, and the closing 0xFFFF segment.
TEST(CharacterMap, ReadsTheBasicPlaneFormat) {
  std::string table;
  const std::uint32_t segments = 3;
  for (const std::uint32_t v : {4u, 0u, 0u, segments * 2, 4u, 1u, 2u}) Append16(table, v);  // header
  for (const std::uint32_t end : {0x42u, 0x4E01u, 0xFFFFu}) Append16(table, end);
  Append16(table, 0);  // reserved
  for (const std::uint32_t start : {0x41u, 0x4E00u, 0xFFFFu}) Append16(table, start);
  for (const std::uint32_t delta : {0x10000u - 0x40u, 0u, 1u}) Append16(table, delta);
  // The second segment's offset points from its own field to the glyph array.
  for (const std::uint32_t offset : {0u, 4u, 0u}) Append16(table, offset);
  Append16(table, 7);
  Append16(table, 0);  // U+4E01 has no glyph
  EXPECT_EQ(ReadCharacterMap(BytesOf(CmapWith(3, 1, table))), (CharacterMap{{0x41, 1}, {0x42, 2}, {0x4E00, 7}}));
  // Cut inside its arrays, it would read zeros as segments from U+0000.
  const std::size_t arrays = 16 + 8 * segments;
  EXPECT_TRUE(ReadCharacterMap(BytesOf(CmapWith(3, 1, table.substr(0, arrays - 1)))).empty());
}

// Overlapping groups, as damaged fonts have: each code point once, from the
// group that starts first. Listing each group's range in full, a few hundred
// bytes would make a map of gigabytes.
TEST(CharacterMap, OverlappingGroupsListEachCodePointOnce) {
  std::string table;
  using Group = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
  const std::vector<Group> groups{{0x4E02, 0x4E03, 50}, {0x4E00, 0x4E02, 10}, {0, 0x10FFFF, 1000}, {0, 0x10FFFF, 7}};
  for (const std::uint32_t v : {12u << 16, static_cast<std::uint32_t>(16 + 12 * groups.size()), 0u,
                                static_cast<std::uint32_t>(groups.size())}) {
    Append32(table, v);
  }
  for (const auto& [first, last, glyph] : groups) {
    for (const std::uint32_t v : {first, last, glyph}) Append32(table, v);
  }
  const CharacterMap map = ReadCharacterMap(BytesOf(CmapWith(3, 10, table)));
  ASSERT_EQ(map.size(), 0x110000u);
  EXPECT_EQ(map[0], (std::pair<char32_t, std::uint32_t>(0, 1000)));
  EXPECT_EQ(map[0x4E00], (std::pair<char32_t, std::uint32_t>(0x4E00, 1000 + 0x4E00)));
  EXPECT_EQ(map.back(), (std::pair<char32_t, std::uint32_t>(0x10FFFF, 1000 + 0x10FFFF)));
}

// ⼀ and ⼤ share the glyphs of 一 and 大, ⺌ that of a compatibility
// ideograph; ⼁ has a glyph of its own.
TEST(CharacterMap, DropsOnlyTheRadicalsThatShareAGlyph) {
  const CharacterMap map{{0x2E8C, 3}, {0x2F00, 5}, {0x2F01, 9}, {0x2F24, 6}, {0x4E00, 5}, {0x5927, 6}, {0xFA5E, 3}};
  EXPECT_EQ(WithoutSharedRadicals(map), (CharacterMap{{0x2F01, 9}, {0x4E00, 5}, {0x5927, 6}, {0xFA5E, 3}}));
}

TEST(SfntFace, StandaloneFaceFromACollectionKeepsItsTablesAndTakesNewOnes) {
  // A collection of one face with two tables.
  std::string file = "ttcf";
  for (const std::uint32_t v : {0x00010000u, 1u, 16u}) Append32(file, v);
  Append32(file, SfntTag("OTTO"));
  for (const std::uint32_t v : {2u, 32u, 1u, 0u}) Append16(file, v);
  const std::uint32_t data = 16 + 12 + 2 * 16;
  using Entry = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
  for (const auto& [tag, offset, length] : {Entry{SfntTag("CFF "), data, 5}, Entry{SfntTag("cmap"), data + 8, 3}}) {
    Append32(file, tag);
    Append32(file, 0);
    Append32(file, offset);
    Append32(file, length);
  }
  file += std::string("glyph\0\0\0old", 11);

  const auto face = SfntFace::Read(BytesOf(file), 0);
  ASSERT_TRUE(face);
  EXPECT_FALSE(SfntFace::Read(BytesOf(file), 1));
  const std::string name = WriteNameTable("Private", "Face-Regular");
  const std::string prefix = face->StandalonePrefix({{SfntTag("cmap"), "new cmap"}, {SfntTag("name"), name}}, 64);
  EXPECT_EQ(prefix.size() % 64, 0u);
  const std::string whole = prefix + file;
  const auto standalone = SfntFace::Read(BytesOf(whole), 0);
  ASSERT_TRUE(standalone);
  const auto text = [](FontBytes bytes) { return std::string(bytes.begin(), bytes.end()); };
  EXPECT_EQ(text(standalone->TableBytes(SfntTag("CFF "))), "glyph");
  EXPECT_EQ(text(standalone->TableBytes(SfntTag("cmap"))), "new cmap");
  EXPECT_EQ(text(standalone->TableBytes(SfntTag("name"))), name);
  EXPECT_TRUE(standalone->TableBytes(SfntTag("glyf")).empty());
}

}  // namespace
}  // namespace quillora
