// The font-table readers on any bytes, taken both as a font file and as the
// cmap table of a face: every table read lies within the file; a character
// map is sorted, one entry per code point, never glyph 0, each as FreeType
// maps it; split in parts, each glyph is reached once per part and the parts
// together are the map; the map we write reads back the same; and a
// standalone face made of the file reads back its own tables and ours.
#include <ft2build.h>
#include <fuzzer/FuzzedDataProvider.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "fonts/big_endian.h"
#include "fonts/character_map.h"
#include "fonts/name_table.h"
#include "fonts/sfnt_face.h"
#include "support/least_face.h"

namespace {

using quillora::CharacterMap;
using quillora::FontBytes;
using quillora::Read16;
using quillora::Read32;
using quillora::SfntTag;

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
using quillora::test::BytesOf;
std::string TextOf(FontBytes bytes) { return {bytes.begin(), bytes.end()}; }

constexpr std::size_t kMostParts = 3;

// FreeType's own reading, owned here.
struct FreeType {
  FreeType() { Check(FT_Init_FreeType(&library) == 0); }
  ~FreeType() { FT_Done_FreeType(library); }
  FT_Library library = nullptr;
};

// Each entry as FreeType maps its code point in the face it chooses.
void CheckMap(FT_Library library, FontBytes file, unsigned index, const CharacterMap& map) {
  Check(map.size() <= 0x110000);
  for (std::size_t i = 0; i < map.size(); ++i) {
    Check(map[i].first <= 0x10FFFF && map[i].second != 0);
    if (i > 0) Check(map[i - 1].first < map[i].first);
  }
  if (map.empty()) return;
  FT_Face face = nullptr;
  Check(FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), index, &face) == 0);
  const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(face, FT_Done_Face);
  Check(FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0);
  for (const auto& [c, glyph] : map) Check(FT_Get_Char_Index(face, c) == glyph);
}

// The parts hold every entry once, up to kMostParts per glyph, the first
// part every glyph; no part reaches a glyph twice. The first part maps a tab
// that it lacks to a glyph the map does not reach.
void CheckParts(const CharacterMap& map, std::vector<CharacterMap> parts) {
  Check(parts.size() <= kMostParts);
  std::map<std::uint32_t, std::size_t> perGlyph;
  for (const auto& entry : map) ++perGlyph[entry.second];
  if (!parts.empty()) {
    const auto tab = std::find_if(parts[0].begin(), parts[0].end(), [](const auto& e) { return e.first == 0x09; });
    Check(tab != parts[0].end());
    if (!std::binary_search(map.begin(), map.end(), *tab)) {
      Check(!perGlyph.contains(tab->second));
      parts[0].erase(tab);
    }
  }
  std::map<std::uint32_t, std::size_t> inParts;
  std::set<std::pair<char32_t, std::uint32_t>> whole(map.begin(), map.end()), seen;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::set<std::uint32_t> glyphs;
    for (std::size_t i = 0; i < parts[k].size(); ++i) {
      const auto& entry = parts[k][i];
      if (i > 0) Check(parts[k][i - 1].first < entry.first);
      Check(whole.contains(entry) && seen.insert(entry).second && glyphs.insert(entry.second).second);
      ++inParts[entry.second];
    }
  }
  for (const auto& [glyph, count] : perGlyph) Check(inParts[glyph] == std::min(count, kMostParts));
}

// The format 14 subtable of a cmap table, as WriteCmap finds and copies it.
std::string Variations(FontBytes cmap) {
  for (std::size_t i = 0; i < Read16(cmap, 2); ++i) {
    const std::size_t record = 4 + 8 * i, offset = Read32(cmap, record + 4);
    if (Read16(cmap, record) != 0 || Read16(cmap, record + 2) != 5 || offset >= cmap.size()) continue;
    const FontBytes rest = cmap.subspan(offset);
    const std::size_t length = Read32(rest, 2);
    // The header and every selector record within the table's length.
    if (Read16(rest, 0) == 14 && length <= rest.size() && length >= 10 && Read32(rest, 6) <= (length - 10) / 11) {
      return TextOf(rest.first(length));
    }
  }
  return {};
}

// A face: what it maps, and that the maps we write of its parts read back
// as written and keep the variation sequences.
void CheckFaceMap(FT_Library library, FontBytes file, unsigned index) {
  const CharacterMap map = quillora::ReadCharacterMap(file, index);
  CheckMap(library, file, index, map);
  const std::vector<CharacterMap> parts = quillora::SplitSharedGlyphs(map, kMostParts);
  CheckParts(map, parts);
  const auto face = quillora::SfntFace::Read(file, index);
  if (!face) return;
  const FontBytes cmap = face->TableBytes(SfntTag("cmap"));
  for (const CharacterMap& part : parts) {
    const std::string written = quillora::WriteCmap(part, cmap);
    Check(Variations(BytesOf(written)) == Variations(cmap));
    // A glyph beyond the face's is no glyph, as the tab's may be.
    CharacterMap drawable;
    std::copy_if(part.begin(), part.end(), std::back_inserter(drawable),
                 [](const auto& entry) { return entry.second < quillora::test::kLeastFaceGlyphs; });
    Check(quillora::ReadCharacterMap(BytesOf(quillora::test::LeastFace({{SfntTag("cmap"), written}})), 0) == drawable);
  }
}

// The tags in the directory of the face at index, read here on their own.
std::vector<std::uint32_t> DirectoryTags(FontBytes file, unsigned index) {
  const std::size_t start = Read32(file, 0) == SfntTag("ttcf") ? Read32(file, 12 + 4 * std::size_t{index}) : 0;
  std::vector<std::uint32_t> tags;
  for (std::size_t i = 0; i < Read16(file, start + 4); ++i) tags.push_back(Read32(file, start + 12 + 16 * i));
  return tags;
}

void CheckFace(FontBytes file, unsigned index, std::size_t alignment, const std::string& family) {
  const auto face = quillora::SfntFace::Read(file, index);
  if (!face) return;
  const std::vector<std::uint32_t> tags = DirectoryTags(file, index);
  for (const std::uint32_t tag : tags) {
    const FontBytes table = face->TableBytes(tag);
    Check(table.empty() || (table.data() >= file.data() && table.data() + table.size() <= file.data() + file.size()));
  }
  const FontBytes cmap = face->TableBytes(SfntTag("cmap"));
  const std::string written = quillora::WriteCmap({{0x4E00, 1}}, cmap);
  const std::string name = quillora::WriteNameTable(family, family + "-Regular");
  const std::map<std::uint32_t, std::string> replacements{{SfntTag("cmap"), written}, {SfntTag("name"), name}};
  const std::string prefix = face->StandalonePrefix(replacements, alignment);
  if (prefix.empty()) return;
  Check(prefix.size() % alignment == 0);

  const std::string whole = prefix + TextOf(file);
  const auto standalone = quillora::SfntFace::Read(BytesOf(whole), 0);
  Check(standalone.has_value());
  for (const std::uint32_t tag : tags) {
    if (!replacements.contains(tag)) Check(TextOf(standalone->TableBytes(tag)) == TextOf(face->TableBytes(tag)));
  }
  for (const auto& [tag, bytes] : replacements) Check(TextOf(standalone->TableBytes(tag)) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto index = input.ConsumeIntegralInRange<unsigned>(0, 2);
  const std::size_t alignment = input.ConsumeBool() ? 4096 : 4;
  const std::string family = input.ConsumeRandomLengthString(32);
  const std::vector<unsigned char> bytes = input.ConsumeRemainingBytes<unsigned char>();
  const FontBytes file(bytes.data(), bytes.size());
  static const FreeType freeType;
  CheckFaceMap(freeType.library, file, index);
  const std::string asCmap = quillora::test::LeastFace({{SfntTag("cmap"), TextOf(file)}});
  CheckFaceMap(freeType.library, BytesOf(asCmap), 0);
  CheckFace(file, index, alignment, family);
  return 0;
}
