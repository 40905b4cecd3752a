#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fonts/sfnt_face.h"

namespace quillora {

// Read and written here: FreeType reads a face's character map but writes
// none, and we need one without some entries.

// Unicode code points and their glyph ids, sorted by code point; glyph 0
// (no glyph) is never listed.
using CharacterMap = std::vector<std::pair<char32_t, std::uint32_t>>;

// The Unicode map of a cmap table: its format 12 subtable where it has one,
// otherwise its format 4 one; empty when it has neither.
CharacterMap ReadCharacterMap(FontBytes cmap);

// The map without the Kangxi radicals and CJK Radicals Supplement characters
// whose glyph another character has too, as 大 shares U+2F24's.
CharacterMap WithoutSharedRadicals(const CharacterMap& map);

// A cmap table with map as its Unicode subtable (format 12) and the
// variation sequences (format 14) of the original table as they were.
std::string WriteCmap(const CharacterMap& map, FontBytes original);

}  // namespace quillora
