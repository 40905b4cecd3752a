#include "core/envelope/test_page.h"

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

}  // namespace quillora
