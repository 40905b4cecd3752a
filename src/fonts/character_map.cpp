#include "fonts/character_map.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "fonts/big_endian.h"

namespace quillora {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kTab = 0x09;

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

// Of the code points that share a glyph, the ones addresses are typed in
// come first (ASCII, CJK punctuation, ideographs, full-width forms), then
// the rest, then controls, radicals and compatibility ideographs.
int Rank(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0x2F800 && c <= 0x2FA1F)) {
    return 2;
  }
  const bool typed =
      c <= 0x7E || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
  return typed ? 0 : 1;
}

// How many code points reach each glyph: a table for the 16-bit glyph ids
// of every sfnt face, a hash map for ids beyond (no face has them).
class GlyphCounts {
 public:
  void Add(std::uint32_t glyph) { ++(glyph < table_.size() ? table_[glyph] : beyond_[glyph]); }
  std::uint32_t Of(std::uint32_t glyph) const {
    if (glyph < table_.size()) return table_[glyph];
    const auto found = beyond_.find(glyph);
    return found == beyond_.end() ? 0 : found->second;
  }

 private:
  std::vector<std::uint32_t> table_ = std::vector<std::uint32_t>(std::size_t{1} << 16);
  std::unordered_map<std::uint32_t, std::uint32_t> beyond_;
};

}  // namespace

CharacterMap ReadCharacterMap(FontBytes file, unsigned index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (file.size() > static_cast<std::size_t>(std::numeric_limits<FT_Long>::max()) ||
      FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), static_cast<FT_Long>(index), &face) !=
          0) {
    return {};
  }
  const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return {};
  CharacterMap map;
  FT_UInt glyph = 0;
  // Rising code points, so never more entries than there are code points.
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0 && c <= kLastCodePoint;
       c = FT_Get_Next_Char(face, c, &glyph)) {
    if (!map.empty() && c <= map.back().first) break;
    map.emplace_back(static_cast<char32_t>(c), glyph);
  }
  return map;
}

std::vector<CharacterMap> SplitSharedGlyphs(const CharacterMap& map, std::size_t most) {
  // Few glyphs are shared.
  GlyphCounts reaching;
  for (const auto& entry : map) reaching.Add(entry.second);
  // The shared glyphs' code points by glyph, best first, each with its place
  // among its glyph's: the part it goes in.
  CharacterMap shared;
  for (const auto& entry : map) {
    if (reaching.Of(entry.second) > 1) shared.push_back(entry);
  }
  std::sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) {
    return std::tuple(a.second, Rank(a.first), a.first) < std::tuple(b.second, Rank(b.first), b.first);
  });
  std::vector<std::pair<char32_t, std::size_t>> placed;  // code point, part
  placed.reserve(shared.size());
  for (std::size_t i = 0, rank = 0; i < shared.size(); ++i) {
    rank = i > 0 && shared[i].second == shared[i - 1].second ? rank + 1 : 0;
    placed.emplace_back(shared[i].first, rank);
  }
  std::sort(placed.begin(), placed.end());
  // In code point order, so each part is too.
  std::vector<CharacterMap> parts;
  auto next = placed.begin();
  for (const auto& entry : map) {
    std::size_t part = 0;
    if (next != placed.end() && next->first == entry.first) part = (next++)->second;
    if (part >= most) continue;
    if (part >= parts.size()) parts.resize(part + 1);
    parts[part].push_back(entry);
  }
  // Qt draws a tab that a face lacks with its space glyph, which would then
  // read back as the tab; a glyph no code point reaches keeps them apart.
  if (parts.empty()) return parts;
  const auto tab = std::lower_bound(parts[0].begin(), parts[0].end(), kTab,
                                    [](const auto& entry, char32_t c) { return entry.first < c; });
  if (tab == parts[0].end() || tab->first != kTab) {
    std::uint32_t unused = 1;
    while (reaching.Of(unused) != 0) ++unused;
    parts[0].insert(tab, {kTab, unused});
  }
  return parts;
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
    // Only a table whose header and selector records it holds: a shorter one
    // would take its length from whatever follows it in the table we write.
    const std::size_t size = table.bytes.size();
    if (table.platform == 0 && table.encoding == 5 && Read16(table.bytes, 0) == 14 && size >= 10 &&
        Read32(table.bytes, 6) <= (size - 10) / 11) {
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
