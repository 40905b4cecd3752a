#pragma once

#include <array>
#include <optional>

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

// An edge of the envelope as its address reads.
enum class EnvelopeEdge { kTop, kRight, kBottom, kLeft };

// What a printer says of a feed (IPP media-source-properties): which edge of
// the sheet it takes first, and how it images a sheet fed long edge first.
struct FeedReport {
  enum class First { kShortEdge, kLongEdge };
  First first = First::kShortEdge;
  // The feed's orientation-requested value (4 landscape, 5 reverse
  // landscape); 0 where it says none.
  int orientation = 0;
};

// How the envelope goes into the feed: the edge that goes in first, the
// address side up or down, and the edge its flap is along (on the back:
// the envelope's top). byDefault when the printer says nothing of its feed
// and most envelope feeds' way is taken: short edge first, face up.
struct Insertion {
  EnvelopeEdge first = EnvelopeEdge::kRight;
  bool faceUp = true;
  EnvelopeEdge flap = EnvelopeEdge::kTop;
  bool byDefault = true;
  bool operator==(const Insertion&) const = default;
};

// For a page drawn landscape on its portrait sheet (turned a quarter to the
// left, as orientation-requested 4 asks, so that the envelope's right edge
// is the sheet's top) or upright, turned 180 degrees by the calibration or
// not, on a feed the printer describes (or not).
Insertion HowToInsert(bool landscape, bool turned, const std::optional<FeedReport>& feed);

}  // namespace quillora
