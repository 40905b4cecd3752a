// The font-table readers on any bytes, taken both as a font file and as a
// cmap table: every table read lies within the file; a character map is
// sorted, one entry per code point, never glyph 0; dropping the shared
// radicals drops exactly those; the map we write reads back the same; and a
// standalone face made of the file reads back its own tables and ours.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "fonts/big_endian.h"
#include "fonts/character_map.h"
#include "fonts/name_table.h"
#include "fonts/sfnt_face.h"

namespace {

using quillora::CharacterMap;
using quillora::FontBytes;
using quillora::Read16;
using quillora::Read32;
using quillora::SfntTag;

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "check failed at line %d\n", line);
  std::abort();
}

FontBytes BytesOf(const std::string& s) { return {reinterpret_cast<const unsigned char*>(s.data()), s.size()}; }
std::string TextOf(FontBytes bytes) { return {bytes.begin(), bytes.end()}; }

bool IsRadical(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

void CheckMap(const CharacterMap& map) {
  Check(map.size() <= 0x110000);
  for (std::size_t i = 0; i < map.size(); ++i) {
    Check(map[i].first <= 0x10FFFF && map[i].second != 0);
    if (i > 0) Check(map[i - 1].first < map[i].first);
  }
}

void CheckWithoutSharedRadicals(const CharacterMap& map, const CharacterMap& kept) {
  std::unordered_set<std::uint32_t> others;
  for (const auto& [c, glyph] : map) {
    if (!IsRadical(c)) others.insert(glyph);
  }
  CharacterMap expected;
  std::copy_if(map.begin(), map.end(), std::back_inserter(expected),
               [&](const auto& entry) { return !IsRadical(entry.first) || !others.contains(entry.second); });
  Check(kept == expected);
}

// The format 14 subtable of a cmap table, as WriteCmap finds and copies it.
std::string Variations(FontBytes cmap) {
  for (std::size_t i = 0; i < Read16(cmap, 2); ++i) {
    const std::size_t record = 4 + 8 * i, offset = Read32(cmap, record + 4);
    if (Read16(cmap, record) != 0 || Read16(cmap, record + 2) != 5 || offset >= cmap.size()) continue;
    const FontBytes rest = cmap.subspan(offset);
    const std::size_t length = Read32(rest, 2);
    if (Read16(rest, 0) == 14 && length <= rest.size()) return TextOf(rest.first(length));
  }
  return {};
}

// A cmap table: what it maps, and that the map we write from it keeps the
// variation sequences and reads back to the map without shared radicals.
CharacterMap CheckCmap(FontBytes cmap) {
  const CharacterMap map = quillora::ReadCharacterMap(cmap);
  CheckMap(map);
  const CharacterMap kept = quillora::WithoutSharedRadicals(map);
  CheckWithoutSharedRadicals(map, kept);
  const std::string written = quillora::WriteCmap(kept, cmap);
  Check(quillora::ReadCharacterMap(BytesOf(written)) == kept);
  Check(Variations(BytesOf(written)) == Variations(cmap));
  return kept;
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
  const std::string written = quillora::WriteCmap(CheckCmap(cmap), cmap);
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
  CheckCmap(file);
  CheckFace(file, index, alignment, family);
  return 0;
}
