#pragma once

#include <string_view>

namespace quillora {

// Something an envelope would show wrongly, though it still prints.
struct ItemWarning {
  enum class Kind {
    MissingCharacter,  // the face has no glyph for character
    PastRightEdge,     // the text runs millimetres past the envelope's right edge
    PastBottomEdge,    // its cell runs millimetres below the envelope's bottom edge
  };
  Kind kind = Kind::MissingCharacter;
  // The settings key of the item's field; empty for the notice line.
  std::string_view field;
  char32_t character = 0;
  double millimetres = 0;
  bool operator==(const ItemWarning&) const = default;
};

}  // namespace quillora
