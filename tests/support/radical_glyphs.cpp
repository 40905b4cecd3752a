/*
 * Finds the CJK ideographs that a font draws with the very glyph it uses for a radical. The
 * radical code points U+2E80 to U+2FDF are mapped to glyph indexes first, then each scanned
 * ideograph whose index is among them is kept, in code point order.
 */
#include "support/radical_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace quillora::test {

std::u32string IdeographsSharingARadicalsGlyph(const std::string& file, int index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) throw std::runtime_error("FreeType cannot read " + file);
  // Declared after the library's owner, so the face is released before the library it belongs to.
  const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);

  std::set<FT_UInt> radicalGlyphs;
  for (char32_t c = 0x2E80; c <= 0x2FDF; ++c) {
    // Index 0 is FreeType's missing glyph, so it never counts as shared.
    if (const FT_UInt glyph = FT_Get_Char_Index(face, c)) radicalGlyphs.insert(glyph);
  }
  std::u32string ideographs;
  // Extension A, then the unified ideographs themselves.
  for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}}) {
    for (char32_t c = first; c <= last; ++c) {
      const FT_UInt glyph = FT_Get_Char_Index(face, c);
      if (glyph && radicalGlyphs.contains(glyph)) ideographs += c;
    }
  }
  return ideographs;
}

}  // namespace quillora::test
