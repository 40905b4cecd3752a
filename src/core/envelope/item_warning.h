#pragma once

#include <string_view>

namespace quillora {

// Something an envelope would show wrongly, though it still prints.
struct ItemWarning {
  enum class Kind {
    MissingCharacter,  // the face has no glyph for character
    PastRightEdge,     // the text runs millimetres past the envelope's right edge
    PastBottomEdge,    // its cell runs millimetres below the envelope's bottom edge
    InReadingZone,     // its ink lies where the post office's machines read the postcode
    InBarcodeZone,     // its ink lies where the post office prints its barcode
    OtherRegion,       // the postcode names postcodeRegion, the address addressRegion
  };
  Kind kind = Kind::MissingCharacter;
  // The settings key of the item's field; empty for the notice line.
  std::string_view field;
  char32_t character = 0;
  double millimetres = 0;
  std::string_view postcodeRegion = {};  // UTF-8
  std::string_view addressRegion = {};
  bool operator==(const ItemWarning&) const = default;
};

}  // namespace quillora
