#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/character_map.h"

namespace quillora {

// The metrics a face gives for setting text top to bottom, in font units:
// HarfBuzz reads them from vhea/vmtx/VORG and the BASE table, with its own
// fallbacks for a face without them.
class VerticalMetrics {
 public:
  // nullptr when HarfBuzz cannot open the face at index of the file.
  static std::unique_ptr<VerticalMetrics> Open(const std::string& file, unsigned index);
  ~VerticalMetrics();
  VerticalMetrics(const VerticalMetrics&) = delete;
  VerticalMetrics& operator=(const VerticalMetrics&) = delete;

  int UnitsPerEm() const;
  // How far the pen moves down the column after the glyph.
  int DownAdvance(std::uint32_t glyph) const;
  int AcrossAdvance(std::uint32_t glyph) const;
  // The glyph's vertical origin (centre of the top of its column cell)
  // from its horizontal origin, y upwards.
  void VerticalOrigin(std::uint32_t glyph, int& x, int& y) const;
  // Height above the baseline of the centre of the ideographic em box:
  // turned Latin is centred on it in the column.
  int EmBoxCentre() const;
  // The glyph shaped top to bottom (vert, vrt2) for the character alone;
  // 0 when shaping gives no glyph or several.
  std::uint32_t ShapedDown(char32_t character) const;

 private:
  struct Handles;
  explicit VerticalMetrics(std::unique_ptr<Handles> handles);
  const std::unique_ptr<Handles> handles_;
};

// The characters that have forms of their own top to bottom (CJK
// punctuation, brackets, quotation marks, the ellipsis...), with the glyph
// shaping gives them: only those whose glyph differs from the map's. A form
// that an earlier character has taken (the corner brackets share the
// quotation marks') is listed with the character's own glyph instead: such
// a character is turned a quarter, which is what its form is.
CharacterMap VerticalForms(const CharacterMap& map, const VerticalMetrics& metrics);

// map with each character of forms reaching its vertical form instead: what
// columns draw. The presentation forms (U+FE10..) reach the same glyphs, so
// it is drawn from copies of the face split as SplitSharedGlyphs splits a
// map, each character from the copy whose part holds it, for a PDF to read
// each vertical form back as the character typed.
CharacterMap WithVerticalForms(const CharacterMap& map, const CharacterMap& forms);

// How a piece of a column is set.
enum class Turn {
  kUpright,     // one character, in its vertical form where it has one
  kTurned,      // a run of Latin letters, digits and the like, a quarter clockwise
  kSideBySide,  // one or two digits, upright and across, in one em of the column
};

struct PlacedGlyph {
  std::uint32_t glyph = 0;
  // The glyph's horizontal origin, in font units. Upright: from the centre
  // of the column at the piece's top, y down. Turned: along the baseline
  // from the piece's start. Side by side: from the centre of the column at
  // the piece's top, y down, before squeeze.
  float x = 0, y = 0;
  bool operator==(const PlacedGlyph&) const = default;
};

struct ColumnPiece {
  Turn turn = Turn::kUpright;
  std::u32string text;              // as typed
  std::vector<PlacedGlyph> glyphs;  // one a character of text
  float top = 0;                    // from the column's top, font units
  float advance = 0;                // down the column
  // Across: the side-by-side pair narrowed to one em.
  float squeeze = 1;
};

struct Column {
  std::vector<ColumnPiece> pieces;
  float length = 0;  // font units
};

// Sets text in columns of at most columnLength font units (the first column
// is the rightmost). Characters take the glyph of map, or of forms where
// they have a vertical form, and stand upright; runs of Latin letters, digits and
// punctuation (U+0021..U+02FF, with the spaces between them) are turned a
// quarter clockwise, except a run of one or two ASCII digits alone, set side
// by side. The dashes and the wave dash are turned unless the face has a
// vertical form of them, as are characters whose form another one took. A column breaks before the piece that would
// pass its length, a turned run between its words only (a word longer than a column gets one of its own); closing
// punctuation hangs at the end of the column rather than start the next; a line feed starts a new column.
std::vector<Column> SetInColumns(const std::u32string& text, const CharacterMap& map, const CharacterMap& forms,
                                 const VerticalMetrics& metrics, float columnLength);

}  // namespace quillora
