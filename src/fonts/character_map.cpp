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

// Groups are meant to be sorted and apart. Where they overlap, each code point
// takes the glyph of the group that starts first, so the map never holds more
// than one entry per code point, nor the reading more than a step for each.
CharacterMap ReadFormat12(FontBytes table) {
  struct Group {
    char32_t first, last;
    std::uint32_t glyph;
  };
  std::vector<Group> groups;
  const std::size_t count = Read32(table, 12);
  for (std::size_t i = 0; i < count && 16 + 12 * i + 12 <= table.size(); ++i) {
    const std::size_t at = 16 + 12 * i;
    const Group group{Read32(table, at), std::min<char32_t>(Read32(table, at + 4), kLastCodePoint),
                      Read32(table, at + 8)};
    if (group.first <= group.last) groups.push_back(group);
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.first < b.first; });

  CharacterMap map;
  char32_t unmapped = 0;  // the code points below it are taken
  for (const Group& group : groups) {
    for (char32_t c = std::max(group.first, unmapped); c <= group.last; ++c) {
      if (const std::uint32_t glyph = group.glyph + (c - group.first)) map.emplace_back(c, glyph);
    }
    unmapped = std::max<char32_t>(unmapped, group.last + 1);
  }
  return map;
}

// Some CJK fonts overlap their segments; a code point that several reach
// takes the lowest glyph. The four arrays must lie within the table, as
// FreeType requires too.
CharacterMap ReadFormat4(FontBytes table) {
  const std::size_t segments = Read16(table, 6) / 2;
  const std::size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    rangeOffsets = deltas + 2 * segments;
  if (rangeOffsets + 2 * segments > table.size()) return {};
  std::vector<std::uint16_t> glyphs(0xFFFF, 0);  // by code point; U+FFFF closes the table
  for (std::size_t s = 0; s < segments; ++s) {
    const char32_t first = Read16(table, starts + 2 * s), last = Read16(table, ends + 2 * s);
    const std::uint16_t delta = Read16(table, deltas + 2 * s);
    const std::size_t rangeOffset = Read16(table, rangeOffsets + 2 * s);
    for (char32_t c = first; c <= last && c != 0xFFFF; ++c) {
      std::uint16_t glyph = 0;
      if (rangeOffset == 0) {
        glyph = static_cast<std::uint16_t>(c + delta);
      } else {
        glyph = Read16(table, rangeOffsets + 2 * s + rangeOffset + 2 * (c - first));
        if (glyph != 0) glyph = static_cast<std::uint16_t>(glyph + delta);
      }
      if (glyph != 0 && (glyphs[c] == 0 || glyph < glyphs[c])) glyphs[c] = glyph;
    }
  }
  CharacterMap map;
  for (char32_t c = 0; c < glyphs.size(); ++c) {
    if (glyphs[c] != 0) map.emplace_back(c, glyphs[c]);
  }
  return map;
}

bool IsRadical(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

}  // namespace

CharacterMap ReadCharacterMap(FontBytes cmap) {
  const std::vector<Subtable> tables = Subtables(cmap);
  for (const int format : {12, 4}) {
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const Subtable& t) { return IsUnicode(t) && Read16(t.bytes, 0) == format; });
    if (found != tables.end()) return format == 12 ? ReadFormat12(found->bytes) : ReadFormat4(found->bytes);
  }
  return {};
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
