/*
 * Lays out text in vertical columns with a CJK face. VerticalMetrics wraps a HarfBuzz font over
 * the face file and gives advances, vertical origins, the ideographic em box and the glyph that
 * vertical shaping gives one character. VerticalForms collects the characters whose vertical glyph
 * differs from the map's, and WithVerticalForms puts those glyphs into a copy of the map.
 * SetInColumns walks the text and places each character upright, turned a quarter, or side by side
 * for one or two digits. It starts a new column at a newline or when the next piece would pass the
 * column length. Maps and forms must be sorted by code point for GlyphOf's binary search.
 */
#include "fonts/vertical_text.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <optional>

namespace quillora {
namespace {

// Where CJK faces keep characters with forms of their own top to bottom:
// general punctuation (dashes, quotes, ellipsis), CJK symbols and
// punctuation, the kana (small kana, the prolonged sound mark), the
// full-width forms.
constexpr std::array<std::pair<char32_t, char32_t>, 4> kVerticalCandidates = {
    {{0x2010, 0x205E}, {0x3000, 0x30FF}, {0xFE50, 0xFE6B}, {0xFF00, 0xFF65}}};

// Turned a quarter where the face has no vertical form of them, as they
// run along the line of text.
constexpr std::array<char32_t, 10> kTurnedWithoutForm = {0x2013, 0x2014, 0x2015, 0x2025, 0x2026,
                                                         0x2E3A, 0x2E3B, 0x301C, 0xFF0D, 0xFF5E};

// Never at the top of a column: they belong to what comes before.
constexpr std::u32string_view kClosing = U"，。、．：；！？）］｝〕〉》」』】〗〙”’…‥";

// Binary search over a map sorted by code point; gives 0, the missing glyph, when c is absent.
std::uint32_t GlyphOf(const CharacterMap& map, char32_t c) {
  const auto found = std::lower_bound(map.begin(), map.end(), c, [](const auto& e, char32_t k) { return e.first < k; });
  return found != map.end() && found->first == c ? found->second : 0;
}

// U+0021 to U+02FF: printable ASCII through the spacing modifier letters. Space is left out, so
// the setter joins runs across spaces itself.
bool Latin(char32_t c) { return c >= 0x21 && c <= 0x2FF; }
bool AsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

struct VerticalMetrics::Handles {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  ~Handles() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

VerticalMetrics::VerticalMetrics(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
VerticalMetrics::~VerticalMetrics() = default;

std::unique_ptr<VerticalMetrics> VerticalMetrics::Open(const std::string& file, unsigned index) {
  auto handles = std::make_unique<Handles>();
  // Mapped, not read: a CJK collection is tens of megabytes.
  handles->blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (!handles->blob) return nullptr;
  handles->face = hb_face_create(handles->blob, index);
  // hb_face_create never returns null: a bad index or file gives an empty face, so a glyph count
  // of zero is the failure test.
  if (hb_face_get_glyph_count(handles->face) == 0) return nullptr;
  handles->font = hb_font_create(handles->face);
  return std::unique_ptr<VerticalMetrics>(new VerticalMetrics(std::move(handles)));
}

int VerticalMetrics::UnitsPerEm() const { return static_cast<int>(hb_face_get_upem(handles_->face)); }

int VerticalMetrics::DownAdvance(std::uint32_t glyph) const {
  // HarfBuzz gives downward vertical advances as negative values; negating them makes a full-em
  // advance in a 1000-unit face read 1000.
  return -static_cast<int>(hb_font_get_glyph_v_advance(handles_->font, glyph));
}

int VerticalMetrics::AcrossAdvance(std::uint32_t glyph) const {
  return static_cast<int>(hb_font_get_glyph_h_advance(handles_->font, glyph));
}

void VerticalMetrics::VerticalOrigin(std::uint32_t glyph, int& x, int& y) const {
  hb_position_t ox = 0, oy = 0;
  hb_font_get_glyph_v_origin(handles_->font, glyph, &ox, &oy);
  x = static_cast<int>(ox);
  y = static_cast<int>(oy);
}

int VerticalMetrics::EmBoxCentre() const {
  hb_position_t bottom = 0, top = 0;
  const hb_tag_t han = HB_TAG('h', 'a', 'n', 'i');
  hb_ot_layout_get_baseline_with_fallback(handles_->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                          HB_DIRECTION_LTR, han, HB_TAG_NONE, &bottom);
  hb_ot_layout_get_baseline_with_fallback(handles_->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                          HB_DIRECTION_LTR, han, HB_TAG_NONE, &top);
  // The middle of the ideographic em box for the han script, taken from the face's baseline data
  // or HarfBuzz's fallback: a bottom of −120 and a top of 880 give 380.
  return static_cast<int>((bottom + top) / 2);
}

std::uint32_t VerticalMetrics::ShapedDown(char32_t character) const {
  hb_buffer_t* buffer = hb_buffer_create();
  const auto code = static_cast<std::uint32_t>(character);
  // One code point, appended with cluster 0.
  hb_buffer_add_utf32(buffer, &code, 1, 0, 1);
  hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
  hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
  hb_buffer_set_language(buffer, hb_language_from_string("zh-Hans", -1));
  const std::array<hb_feature_t, 2> features = {
      {{HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
       {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}}};
  // vert and vrt2 in top-to-bottom shaping pick the face's vertical alternates; a character that
  // shapes to more than one glyph gives 0.
  hb_shape(handles_->font, buffer, features.data(), features.size());
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const std::uint32_t glyph = count == 1 ? info[0].codepoint : 0;
  hb_buffer_destroy(buffer);
  return glyph;
}

CharacterMap VerticalForms(const CharacterMap& map, const VerticalMetrics& metrics) {
  CharacterMap forms;
  for (const auto& [c, glyph] : map) {
    // Only characters in these ranges are shaped, which spares shaping every entry of a large map.
    const bool candidate = std::any_of(kVerticalCandidates.begin(), kVerticalCandidates.end(),
                                       [c = c](const auto& range) { return c >= range.first && c <= range.second; });
    if (!candidate) continue;
    const std::uint32_t down = metrics.ShapedDown(c);
    // Keeps only glyphs that differ from the horizontal one. Because the map is walked in order,
    // forms comes out sorted.
    if (down != 0 && down != glyph) forms.emplace_back(c, down);
  }
  // A form two characters share (Chinese quotation marks take the corner
  // brackets' forms) stays with the first alone, for a PDF reads a glyph
  // back as one character; the other keeps its own glyph, to be turned.
  std::vector<std::uint32_t> seen;
  for (auto& [c, down] : forms) {
    // A later character whose form is already taken gets its own horizontal glyph back, and the
    // setter reads a form equal to the map's glyph as a sign to turn the character.
    if (std::find(seen.begin(), seen.end(), down) != seen.end()) {
      down = GlyphOf(map, c);
    } else {
      seen.push_back(down);
    }
  }
  return forms;
}

CharacterMap WithVerticalForms(const CharacterMap& map, const CharacterMap& forms) {
  CharacterMap result = map;
  for (auto& [c, glyph] : result) {
    // GlyphOf gives zero when there is no form, and the horizontal glyph then stays.
    if (const std::uint32_t down = GlyphOf(forms, c)) glyph = down;
  }
  return result;
}

namespace {

class ColumnSetter {
 public:
  ColumnSetter(const CharacterMap& map, const CharacterMap& forms, const VerticalMetrics& metrics, float length)
      : map_(map), forms_(forms), metrics_(metrics), length_(length), em_(static_cast<float>(metrics.UnitsPerEm())) {}

  // Starts with one empty column so that Place always has a back() to use. Set moves columns_ out,
  // so a setter serves a single text.
  std::vector<Column> Set(const std::u32string& text) {
    columns_.emplace_back();
    for (std::size_t i = 0; i < text.size();) {
      const char32_t c = text[i];
      if (c == U'\n') {
        columns_.emplace_back();
        ++i;
      } else if (Latin(c) || (c == U' ' && i + 1 < text.size() && Latin(text[i + 1]))) {
        std::size_t end = i;
        while (end < text.size() && (Latin(text[end]) || text[end] == U' ')) ++end;
        Run(text.substr(i, end - i));
        i = end;
      } else if (c < 0x20) {
        ++i;
      } else {
        const std::uint32_t form = GlyphOf(forms_, c);
        // A form equal to the map's glyph is what VerticalForms leaves for the second character
        // sharing a form; such characters, and those in kTurnedWithoutForm when the face has no
        // form, are turned.
        if ((form != 0 && form == GlyphOf(map_, c)) ||
            (form == 0 &&
             std::find(kTurnedWithoutForm.begin(), kTurnedWithoutForm.end(), c) != kTurnedWithoutForm.end())) {
          Place(Turned(std::u32string(1, c)), false);
        } else {
          // Closing punctuation may hang past the column end instead of opening a new column.
          Place(Upright(c), kClosing.find(c) != std::u32string_view::npos);
        }
        ++i;
      }
    }
    // A trailing newline leaves an empty last column, which is removed unless it is the only one,
    // so empty text gives one empty column.
    if (columns_.back().pieces.empty() && columns_.size() > 1) columns_.pop_back();
    return std::move(columns_);
  }

 private:
  ColumnPiece Upright(char32_t c) const {
    // Uses the vertical form, else the horizontal glyph.
    std::uint32_t glyph = GlyphOf(forms_, c);
    if (glyph == 0) glyph = GlyphOf(map_, c);
    int ox = 0, oy = 0;
    metrics_.VerticalOrigin(glyph, ox, oy);
    ColumnPiece piece{Turn::kUpright, std::u32string(1, c), {{glyph, static_cast<float>(-ox), static_cast<float>(oy)}}};
    piece.advance = static_cast<float>(metrics_.DownAdvance(glyph));
    return piece;
  }

  ColumnPiece Turned(const std::u32string& word) const {
    ColumnPiece piece{Turn::kTurned, word, {}};
    for (const char32_t c : word) {
      const std::uint32_t glyph = GlyphOf(map_, c);
      // Glyphs follow one another along the turned line; the piece's advance down the column is
      // the sum of their horizontal advances.
      piece.glyphs.push_back({glyph, piece.advance, 0});
      piece.advance += static_cast<float>(metrics_.AcrossAdvance(glyph));
    }
    return piece;
  }

  ColumnPiece SideBySide(const std::u32string& digits) const {
    ColumnPiece piece{Turn::kSideBySide, digits, {}};
    float width = 0;
    for (const char32_t c : digits) width += static_cast<float>(metrics_.AcrossAdvance(GlyphOf(map_, c)));
    // On the baseline an ideograph of the column would have.
    int ox = 0, oy = 0;
    // The vertical origin of 一 gives the height at which an ideograph in the column sits.
    metrics_.VerticalOrigin(GlyphOf(map_, U'一'), ox, oy);
    // Centred across the column: two digits 550 units wide each make 1100 and start at −550.
    float x = -width / 2;
    for (const char32_t c : digits) {
      const std::uint32_t glyph = GlyphOf(map_, c);
      piece.glyphs.push_back({glyph, x, static_cast<float>(oy)});
      x += static_cast<float>(metrics_.AcrossAdvance(glyph));
    }
    piece.advance = em_;
    // The pair takes one em down the column, and a wider pair is squeezed: 1100 units in a
    // 1000-unit em give about 0.91.
    piece.squeeze = width > em_ ? em_ / width : 1;
    return piece;
  }

  // A run of Latin: its words, each with the spaces after it, turned; one
  // or two digits alone, side by side.
  void Run(const std::u32string& run) {
    // "7" or "12" are set side by side; "123" or "1a" are turned as words.
    if (run.size() <= 2 && std::all_of(run.begin(), run.end(), AsciiDigit)) {
      Place(SideBySide(run), false);
      return;
    }
    for (std::size_t i = 0; i < run.size();) {
      std::size_t end = run.find(U' ', i);
      // Each word keeps the spaces after it: "ab  cd" gives "ab  " and "cd".
      end = end == std::u32string::npos ? run.size() : run.find_first_not_of(U' ', end);
      if (end == std::u32string::npos) end = run.size();
      Place(Turned(run.substr(i, end - i)), false);
      i = end;
    }
  }

  void Place(ColumnPiece piece, bool hangs) {
    Column* column = &columns_.back();
    // A piece never opens a new column while the current one is empty, so an overlong piece has a
    // column to itself; a hanging piece stays even past the length.
    if (!column->pieces.empty() && !hangs && column->length + piece.advance > length_) {
      columns_.emplace_back();
      column = &columns_.back();
    }
    // top is the distance from the start of the column to the piece.
    piece.top = column->length;
    column->length += piece.advance;
    column->pieces.push_back(std::move(piece));
  }

  const CharacterMap& map_;
  const CharacterMap& forms_;
  const VerticalMetrics& metrics_;
  const float length_;
  const float em_;
  std::vector<Column> columns_;
};

}  // namespace

std::vector<Column> SetInColumns(const std::u32string& text, const CharacterMap& map, const CharacterMap& forms,
                                 const VerticalMetrics& metrics, float columnLength) {
  // Each call builds a fresh setter.
  return ColumnSetter(map, forms, metrics, columnLength).Set(text);
}

}  // namespace quillora
