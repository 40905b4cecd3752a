#pragma once

#include <QRawFont>
#include <QString>
#include <memory>

#include "fonts/character_map.h"
#include "fonts/vertical_text.h"

namespace quillora {

class PrefixedFontFile;

// The envelope face for text set top to bottom: a copy of it like the
// envelope face's own, whose character map reaches each vertical form
// (，。“” turned upright...) from the character typed, so that the columns
// of a PDF read back as typed. Made the first time a column is drawn.
class VerticalFace {
 public:
  // Raises Exception as EnvelopeFace::Chosen does, and when the face cannot
  // be set top to bottom.
  static const VerticalFace& Chosen();

  ~VerticalFace();
  VerticalFace(const VerticalFace&) = delete;
  VerticalFace& operator=(const VerticalFace&) = delete;

  // The glyphs of the envelope face's first copy, and the vertical forms.
  const CharacterMap& Map() const { return map_; }
  const CharacterMap& Forms() const { return forms_; }
  const VerticalMetrics& Metrics() const { return *metrics_; }
  // The copy at an em size, unhinted as every envelope text is drawn.
  QRawFont At(int emPixels) const;

 private:
  VerticalFace(CharacterMap map, CharacterMap forms, std::unique_ptr<VerticalMetrics> metrics,
               std::unique_ptr<PrefixedFontFile> copy, QString family);
  static const VerticalFace* Load();

  const CharacterMap map_;
  const CharacterMap forms_;
  const std::unique_ptr<VerticalMetrics> metrics_;
  const std::unique_ptr<PrefixedFontFile> copy_;
  const QString family_;
};

}  // namespace quillora
