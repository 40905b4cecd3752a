#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "core/text/texts.h"

namespace quillora {

// The character height, in millimetres, for the texts that follow.
struct FontHeight {
  float millimetres = 0.0f;
  bool operator==(const FontHeight&) const = default;
};

// A text with the top-left corner of its cell at x, y millimetres from the
// sheet's top-left corner.
struct TextItem {
  float x = 0.0f;
  float y = 0.0f;
  Texts text;
  // The settings key of the field the text shows; empty for the notice line.
  std::string_view field;
  // Set top to bottom in columns of this many millimetres, the first at x,
  // y, each next one columnPitch to the left; 0 for text across.
  float columnLength = 0.0f;
  float columnPitch = 0.0f;
  bool operator==(const TextItem&) const = default;
};

using PageStep = std::variant<FontHeight, TextItem>;

// The face a page's texts are drawn in: the Song face, or for an envelope
// abroad a Latin serif face, with the Song face for any Chinese in it.
enum class PageFace { kSong, kLatin };

// Millimetres from the sheet's top-left corner.
struct MmRect {
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const MmRect&) const = default;
};

// What the envelope itself carries, for previews and test pages; never
// printed. The envelope lies in the sheet's top-left corner.
struct EnvelopeOutline {
  MmRect envelope;
  // The six boxes the recipient postcode is spread over, each centred on
  // the em square of the character the positions put there.
  std::vector<MmRect> postcodeBoxes;
  bool operator==(const EnvelopeOutline&) const = default;
};

// An envelope ready to print: the custom sheet, portrait as the printer
// feeds it and turned to landscape, and what goes on it in drawing order.
// In landscape the sheet is paperLength wide and paperWidth high.
struct EnvelopePage {
  std::int16_t paperLength = 0;  // tenths of a millimetre
  std::int16_t paperWidth = 0;
  std::vector<PageStep> steps;
  EnvelopeOutline outline;
  // A test page: the outline, rulers and crosses printed, for measuring how
  // a printer's feed shifts the envelope.
  bool testMarks = false;
  PageFace face = PageFace::kSong;
};

}  // namespace quillora
