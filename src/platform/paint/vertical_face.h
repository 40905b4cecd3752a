#pragma once

#include <QRawFont>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <vector>

#include "fonts/character_map.h"
#include "fonts/vertical_text.h"

namespace quillora {

class PrefixedFontFile;

// The envelope face for text set top to bottom: copies of it like the
// envelope face's own, whose character maps reach each vertical form
// (，。“” turned upright...) from the character typed and no glyph from two
// code points, so that the columns of a PDF read back as typed. The copies
// hold the parts of the map with the forms (WithVerticalForms), split as the
// envelope face's are: a character whose glyph another one shares (the
// radical ⼤ and 大) is in a later copy. Made the first time a column is drawn.
class VerticalFace {
 public:
  // Raises Exception as EnvelopeFace::Chosen does, and when the face cannot
  // be set top to bottom.
  static const VerticalFace& Chosen();

  ~VerticalFace();
  VerticalFace(const VerticalFace&) = delete;
  VerticalFace& operator=(const VerticalFace&) = delete;

  // Every glyph of the envelope face by code point, and the vertical forms.
  const CharacterMap& Map() const { return map_; }
  const CharacterMap& Forms() const { return forms_; }
  const VerticalMetrics& Metrics() const { return *metrics_; }
  // The copy whose map reaches glyph from character; the first copy when
  // none does (the face lacks the character, or has more code points for
  // the glyph than there are copies).
  std::size_t CopyOf(char32_t character, std::uint32_t glyph) const;
  std::size_t Copies() const { return parts_.size(); }
  // A copy at an em size, unhinted as every envelope text is drawn.
  QRawFont At(int emPixels, std::size_t copy = 0) const;

 private:
  VerticalFace(CharacterMap map, CharacterMap forms, std::vector<CharacterMap> parts,
               std::unique_ptr<VerticalMetrics> metrics, std::vector<std::unique_ptr<PrefixedFontFile>> copies,
               QStringList families);
  static const VerticalFace* Load();

  const CharacterMap map_;
  const CharacterMap forms_;
  const std::vector<CharacterMap> parts_;  // one a copy
  const std::unique_ptr<VerticalMetrics> metrics_;
  const std::vector<std::unique_ptr<PrefixedFontFile>> copies_;
  const QStringList families_;
};

}  // namespace quillora
