#include "fonts/character_map.h"

#include <algorithm>
#include <unordered_set>

#include "fonts/big_endian.h"

namespace quillora {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

struct Subtable {
  std::uint16_t platform = 0, encoding = 0;
  FontBytes bytes;
};

// The subtables with their bytes, cut to the length that the newer formats
// state; a format 4 subtable's 16-bit length overflows in many CJK fonts.
std::vector<Subtable> Subtables(FontBytes cmap) {
  std::vector<Subtable> found;
  const std::size_t count = Read16(cmap, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = 4 + 8 * i;
    const std::size_t offset = Read32(cmap, record + 4);
    if (offset >= cmap.size()) continue;
    const FontBytes rest = cmap.subspan(offset);
    const std::uint16_t format = Read16(rest, 0);
    const std::size_t length = format >= 8 ? Read32(rest, format == 14 ? 2 : 4) : rest.size();
    if (length > rest.size()) continue;
    found.push_back({Read16(cmap, record), Read16(cmap, record + 2), rest.first(length)});
  }
  return found;
}

bool IsUnicode(const Subtable& table) {
  return table.platform == 0 || (table.platform == 3 && (table.encoding == 1 || table.encoding == 10));
}

CharacterMap ReadFormat12(FontBytes table) {
  CharacterMap map;
  const std::size_t groups = Read32(table, 12);
  for (std::size_t i = 0; i < groups && 16 + 12 * i + 12 <= table.size(); ++i) {
    const std::size_t at = 16 + 12 * i;
    const char32_t first = Read32(table, at);
    const char32_t last = std::min<char32_t>(Read32(table, at + 4), kLastCodePoint);
    const std::uint32_t glyph = Read32(table, at + 8);
    for (char32_t c = first; c <= last; ++c) {
      if (glyph + (c - first) != 0) map.emplace_back(c, glyph + (c - first));
    }
  }
  return map;
}

CharacterMap ReadFormat4(FontBytes table) {
  CharacterMap map;
  const std::size_t segments = Read16(table, 6) / 2;
  const std::size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    rangeOffsets = deltas + 2 * segments;
  for (std::size_t s = 0; s < segments; ++s) {
    const char32_t first = Read16(table, starts + 2 * s), last = Read16(table, ends + 2 * s);
    const std::uint16_t delta = Read16(table, deltas + 2 * s);
    const std::size_t rangeOffset = Read16(table, rangeOffsets + 2 * s);
    for (char32_t c = first; c <= last && c != 0xFFFF; ++c) {
      std::uint32_t glyph = 0;
      if (rangeOffset == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        glyph = Read16(table, rangeOffsets + 2 * s + rangeOffset + 2 * (c - first));
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      if (glyph != 0) map.emplace_back(c, glyph);
    }
  }
  return map;
}

bool IsRadical(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

}  // namespace

CharacterMap ReadCharacterMap(FontBytes cmap) {
  const std::vector<Subtable> tables = Subtables(cmap);
  CharacterMap map;
  for (const int format : {12, 4}) {
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const Subtable& t) { return IsUnicode(t) && Read16(t.bytes, 0) == format; });
    if (found == tables.end()) continue;
    map = format == 12 ? ReadFormat12(found->bytes) : ReadFormat4(found->bytes);
    break;
  }
  std::sort(map.begin(), map.end());
  map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            map.end());
  return map;
}

CharacterMap WithoutSharedRadicals(const CharacterMap& map) {
  std::unordered_set<std::uint32_t> others;
  for (const auto& [c, glyph] : map) {
    if (!IsRadical(c)) others.insert(glyph);
  }
  CharacterMap kept;
  for (const auto& entry : map) {
    if (!IsRadical(entry.first) || !others.contains(entry.second)) kept.push_back(entry);
  }
  return kept;
}

std::string WriteCmap(const CharacterMap& map, FontBytes original) {
  std::string groups;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < map.size();) {
    std::size_t j = i + 1;
    while (j < map.size() && map[j].first == map[j - 1].first + 1 && map[j].second == map[j - 1].second + 1) ++j;
    Append32(groups, map[i].first);
    Append32(groups, map[j - 1].first);
    Append32(groups, map[i].second);
    ++count;
    i = j;
  }
  std::string unicode;
  Append16(unicode, 12);
  Append16(unicode, 0);
  Append32(unicode, static_cast<std::uint32_t>(16 + groups.size()));
  Append32(unicode, 0);
  Append32(unicode, count);
  unicode += groups;

  std::string variations;
  for (const Subtable& table : Subtables(original)) {
    if (table.platform == 0 && table.encoding == 5 && Read16(table.bytes, 0) == 14) {
      variations.assign(reinterpret_cast<const char*>(table.bytes.data()), table.bytes.size());
      break;
    }
  }

  // Unicode full repertoire, variation sequences, Windows full repertoire:
  // the order of platform and encoding that the records must keep.
  const std::uint32_t records = variations.empty() ? 2 : 3;
  const std::uint32_t unicodeAt = 4 + 8 * records;
  const auto unicodeSize = static_cast<std::uint32_t>(unicode.size());
  std::string cmap;
  Append16(cmap, 0);
  Append16(cmap, records);
  Append16(cmap, 0);
  Append16(cmap, 4);
  Append32(cmap, unicodeAt);
  if (!variations.empty()) {
    Append16(cmap, 0);
    Append16(cmap, 5);
    Append32(cmap, unicodeAt + unicodeSize);
  }
  Append16(cmap, 3);
  Append16(cmap, 10);
  Append32(cmap, unicodeAt);
  return cmap + unicode + variations;
}

}  // namespace quillora
