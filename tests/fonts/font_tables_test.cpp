#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "fonts/big_endian.h"
#include "fonts/character_map.h"
#include "fonts/name_table.h"
#include "fonts/sfnt_face.h"
#include "support/least_face.h"

namespace quillora {
namespace {

using test::BytesOf;
using test::LeastFace;

struct Subtable {
  std::uint32_t platform, encoding;
  std::string bytes;
};

// A cmap table holding the subtables, with their encoding records.
std::string CmapWith(const std::vector<Subtable>& subtables) {
  std::string cmap, data;
  Append16(cmap, 0);
  Append16(cmap, static_cast<std::uint32_t>(subtables.size()));
  for (const Subtable& subtable : subtables) {
    Append16(cmap, subtable.platform);
    Append16(cmap, subtable.encoding);
    Append32(cmap, static_cast<std::uint32_t>(4 + 8 * subtables.size() + data.size()));
    data += subtable.bytes;
  }
  return cmap + data;
}

CharacterMap MapOfFace(const std::vector<Subtable>& subtables) {
  return ReadCharacterMap(BytesOf(LeastFace({{SfntTag("cmap"), CmapWith(subtables)}})), 0);
}

using Group = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;  // first, last, glyph

std::string Format12(const std::vector<Group>& groups) {
  std::string table;
  for (const std::uint32_t v : {12u << 16, static_cast<std::uint32_t>(16 + 12 * groups.size()), 0u,
                                static_cast<std::uint32_t>(groups.size())}) {
    Append32(table, v);
  }
  for (const auto& [first, last, glyph] : groups) {
    for (const std::uint32_t v : {first, last, glyph}) Append32(table, v);
  }
  return table;
}

// Format 4, as older TrueType fonts have only: a segment by delta, one through
// the glyph array, and the closing 0xFFFF segment.
std::string Format4() {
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
  table.replace(2, 2, std::string{static_cast<char>(table.size() >> 8), static_cast<char>(table.size() & 0xFF)});
  return table;
}

TEST(CharacterMap, WrittenMapReadsBackWithItsVariationSequences) {
  // Runs of glyphs, gaps, and a character beyond the Basic Multilingual Plane.
  const CharacterMap map{{0x20, 1}, {0x21, 2}, {0x22, 3}, {0x4E00, 10}, {0x4E01, 12}, {0x4E02, 13}, {0x20BB7, 40}};
  std::string variations;
  Append16(variations, 14);
  Append32(variations, 10);
  Append32(variations, 0);  // no selectors
  const std::string cmap = WriteCmap(map, BytesOf(CmapWith({{0, 5, variations}})));
  EXPECT_EQ(ReadCharacterMap(BytesOf(LeastFace({{SfntTag("cmap"), cmap}})), 0), map);
  EXPECT_NE(cmap.find(variations), std::string::npos);
}

// The map is the one FreeType draws with: a format 12 table where it is
// sound, else the format 4 one. Groups that overlap (a few hundred bytes
// that, listed range by range, would make a map of gigabytes) make FreeType
// drop the table; with nothing else the face has no map and is of no use.
TEST(CharacterMap, ReadsTheSubtableFreeTypeDrawsWith) {
  const CharacterMap basic{{0x41, 1}, {0x42, 2}, {0x4E00, 7}};
  std::vector<Group> overlapping{{0x4E02, 0x4E03, 50}, {0x4E00, 0x4E02, 10}};
  for (std::uint32_t i = 0; i < 200; ++i) overlapping.emplace_back(0, 0x10FFFF, 1000 + i);
  const std::string sound = Format12({{0x20, 0x21, 3}, {0x4E00, 0x4E00, 9}, {0x20BB7, 0x20BB7, 40}});
  const struct {
    const char* name;
    std::vector<Subtable> subtables;
    CharacterMap expected;
  } cases[] = {
      {"format 4 alone", {{3, 1, Format4()}}, basic},
      {"format 12 beside format 4",
       {{3, 1, Format4()}, {3, 10, sound}},
       {{0x20, 3}, {0x21, 4}, {0x4E00, 9}, {0x20BB7, 40}}},
      {"overlapping groups beside format 4", {{0, 3, Format4()}, {0, 4, Format12(overlapping)}}, basic},
      {"overlapping groups alone", {{3, 10, Format12(overlapping)}}, {}},
      // Cut inside its arrays, it would read zeros as segments from U+0000.
      {"format 4 cut short", {{3, 1, Format4().substr(0, 16 + 8 * 3 - 1)}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapOfFace(c.subtables), c.expected);
  }
  EXPECT_TRUE(ReadCharacterMap(BytesOf(std::string("not a font")), 0).empty());
}

// Where code points share a glyph each part reaches it once, the code point
// texts are typed in first; the rest of the map is in the first part. A tab
// missing there gets a glyph of its own, the lowest that nothing reaches.
TEST(CharacterMap, SplitsSharedGlyphsIntoParts) {
  const struct {
    const char* name;
    CharacterMap map;
    std::size_t most;
    std::vector<CharacterMap> parts;
  } cases[] = {
      {"space, no-break space and tab",
       {{0x09, 3}, {0x20, 3}, {0x41, 4}, {0xA0, 3}},
       8,
       {{{0x09, 1}, {0x20, 3}, {0x41, 4}}, {{0xA0, 3}}, {{0x09, 3}}}},
      {"ideographic and em space", {{0x2003, 5}, {0x3000, 5}}, 8, {{{0x09, 1}, {0x3000, 5}}, {{0x2003, 5}}}},
      // ⼀ and ⼤ share the glyphs of 一 and 大, ⺌ that of a compatibility
      // ideograph; ⼁ has a glyph of its own.
      {"radicals",
       {{0x2E8C, 3}, {0x2F00, 5}, {0x2F01, 9}, {0x2F24, 6}, {0x4E00, 5}, {0x5927, 6}, {0xFA5E, 3}},
       8,
       {{{0x09, 1}, {0x2E8C, 3}, {0x2F01, 9}, {0x4E00, 5}, {0x5927, 6}}, {{0x2F00, 5}, {0x2F24, 6}, {0xFA5E, 3}}}},
      {"more than the parts", {{0x09, 3}, {0x20, 3}, {0xA0, 3}}, 2, {{{0x09, 1}, {0x20, 3}}, {{0xA0, 3}}}},
      {"a tab of its own", {{0x09, 2}, {0x41, 1}, {0x42, 3}}, 8, {{{0x09, 2}, {0x41, 1}, {0x42, 3}}}},
      {"nothing shared", {{0x41, 1}, {0x42, 2}}, 8, {{{0x09, 3}, {0x41, 1}, {0x42, 2}}}},
      // Below the tab in code order: the tab still goes in, in its place.
      {"controls before the tab", {{0x07, 2}, {0x0C, 1}, {0x41, 4}}, 8, {{{0x07, 2}, {0x09, 3}, {0x0C, 1}, {0x41, 4}}}},
      {"empty", {}, 8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitSharedGlyphs(c.map, c.most), c.parts);
  }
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
