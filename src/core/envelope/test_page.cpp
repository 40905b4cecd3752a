#include "core/envelope/test_page.h"

#include <utility>

namespace quillora {
namespace {

constexpr float kCrossInsetMm = 30.0f;

}  // namespace

std::array<MmPoint, 2> TestPageCrosses(const EnvelopeOutline& outline) {
  const MmRect& e = outline.envelope;
  return {MmPoint{e.left + kCrossInsetMm, e.top + e.height - kCrossInsetMm},
          MmPoint{e.left + e.width - kCrossInsetMm, e.top + kCrossInsetMm}};
}

EnvelopePage TestPage(const EnvelopePage& envelope) {
  EnvelopePage page;
  page.paperLength = envelope.paperLength;
  page.paperWidth = envelope.paperWidth;
  page.outline = envelope.outline;
  page.testMarks = true;
  return page;
}

Insertion HowToInsert(bool landscape, bool turned, const std::optional<FeedReport>& feed) {
  // The envelope's edge at each of the sheet's: top, right, bottom, left.
  std::array<EnvelopeEdge, 4> atSheet =
      landscape ? std::array{EnvelopeEdge::kRight, EnvelopeEdge::kBottom, EnvelopeEdge::kLeft, EnvelopeEdge::kTop}
                : std::array{EnvelopeEdge::kTop, EnvelopeEdge::kRight, EnvelopeEdge::kBottom, EnvelopeEdge::kLeft};
  if (turned) std::swap(atSheet[0], atSheet[2]), std::swap(atSheet[1], atSheet[3]);
  enum { kSheetTop, kSheetRight, kSheetBottom, kSheetLeft };
  Insertion insertion;
  insertion.byDefault = !feed;
  // A printer prints the top of the page first; a feed that takes the long
  // edge first images the page a quarter turn to the left (its right edge
  // first), or to the right where it says reverse landscape.
  const bool longEdge = feed && feed->first == FeedReport::First::kLongEdge;
  insertion.first = !longEdge                ? atSheet[kSheetTop]
                    : feed->orientation == 5 ? atSheet[kSheetLeft]
                                             : atSheet[kSheetRight];
  return insertion;
}

}  // namespace quillora
