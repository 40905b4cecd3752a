/*
 * Builds the table of movable positions for top-to-bottom writing from the same macro list that
 * declares the members of VerticalPositions. It looks entries up by key without regard to ASCII
 * letter case.
 */
#include "core/envelope/vertical_positions.h"

#include <algorithm>

namespace quillora {

// Each entry pairs the member's name, made into a string, with a pointer to that member, so the
// table keeps the macro list's order.
const std::array<VerticalPositionKey, kVerticalPositionCount> kVerticalPositionKeys = {{
#define QUILLORA_VERTICAL_ENTRY(name, axis) {#name, &VerticalPositions::name, VerticalAxis::axis},
    QUILLORA_VERTICAL_POSITIONS(QUILLORA_VERTICAL_ENTRY)
#undef QUILLORA_VERTICAL_ENTRY
}};

const VerticalPositionKey* FindVerticalPosition(std::string_view key) {
  const auto it =
      std::find_if(kVerticalPositionKeys.begin(), kVerticalPositionKeys.end(),
                   [key](const VerticalPositionKey& entry) { return EqualIgnoringAsciiCase(entry.key, key); });
  return it == kVerticalPositionKeys.end() ? nullptr : &*it;
}

}  // namespace quillora
