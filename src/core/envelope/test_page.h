#pragma once

#include <array>

#include "core/envelope/envelope_page.h"

namespace quillora {

// Millimetres from the sheet's top-left corner.
struct MmPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const MmPoint&) const = default;
};

// The test page's two crosses: 30 mm in from the envelope's bottom-left and
// top-right corners, where the postcode boxes and the stamp are not, and far
// apart so that a turn or a stretch shows too.
std::array<MmPoint, 2> TestPageCrosses(const EnvelopeOutline& outline);

// The test page for an envelope: its sheet and outline with the marks, and
// none of its texts.
EnvelopePage TestPage(const EnvelopePage& envelope);

}  // namespace quillora
