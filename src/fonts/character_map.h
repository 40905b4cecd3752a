#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fonts/sfnt_face.h"

namespace quillora {

// Written here: FreeType reads a face's character map but writes none, and
// we need ones with some of its entries.

// Unicode code points and their glyph ids, sorted by code point; glyph 0
// (no glyph) is never listed.
using CharacterMap = std::vector<std::pair<char32_t, std::uint32_t>>;

// The Unicode map of the face at index of a font file as FreeType reads it,
// which is how Qt draws it: from the subtable FreeType chooses (it drops one
// that fails its checks, such as a format 12 table with overlapping groups,
// and takes the next), each code point once. Empty when FreeType cannot open
// the face or finds no Unicode map in it.
CharacterMap ReadCharacterMap(FontBytes file, unsigned index);

// The map in parts that reach no glyph from two code points. Qt's PDF writer
// reads each glyph back as the lowest code point that reaches it in the face
// it was drawn from, so a text drawn from one face per part reads back as
// typed. The first part holds every glyph, from the code point texts use
// most (一 before the radical ⼀, U+3000 before U+2003, space before tab);
// each further part the next code point of the glyphs shared by more. At
// most `most` parts: the code points beyond are left out. Where the first
// part has no tab, it maps the tab to a glyph that no code point reaches,
// for Qt draws a missing tab with the space's glyph.
std::vector<CharacterMap> SplitSharedGlyphs(const CharacterMap& map, std::size_t most);

// A cmap table with map as its Unicode subtable (format 12) and the
// variation sequences (format 14) of the original table as they were.
std::string WriteCmap(const CharacterMap& map, FontBytes original);

}  // namespace quillora
