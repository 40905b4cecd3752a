#include "platform/paint/page_check.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <set>
#include <variant>

#include "core/printing/device_units.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/page_painter.h"

namespace quillora {
namespace {

// Less than this is lost in the printer's own feed.
constexpr double kLeewayMm = 0.1;

double ToMm(double pixels) { return pixels * kExactMmPerInch / kJobDpi; }

}  // namespace

std::vector<ItemWarning> CheckPage(const EnvelopePage& page) {
  const EnvelopeFace& face = EnvelopeFace::Chosen();
  const MmRect& envelope = page.outline.envelope;
  std::vector<ItemWarning> warnings;
  ForEachJobText(page, [&](const TextItem& item, const QFontMetricsF& metrics) {
    const QString text = QString::fromStdString(FromTexts(item.text));
    std::set<char32_t> reported;
    for (const char32_t c : text.toUcs4()) {
      if (!face.CanDraw(c) && reported.insert(c).second) {
        warnings.push_back({ItemWarning::Kind::MissingCharacter, item.field, c, 0});
      }
    }
    // Ink, not the white cell: blanks at the end print nothing, and Qt counts
    // each blank into the box as a line at its origin.
    qsizetype inked = text.size();
    while (inked > 0 && text.at(inked - 1).isSpace()) --inked;
    const QRectF ink = metrics.tightBoundingRect(text.left(inked));
    if (ink.isEmpty()) return;
    const double left = MillimetresToPixels(item.x, 0, kJobDpi, 0);
    const double top = MillimetresToPixels(item.y, 0, kJobDpi, 0);
    const double pastRight = ToMm(left + ink.right()) - (envelope.left + envelope.width);
    const double pastBottom = ToMm(top + metrics.ascent() + ink.bottom()) - (envelope.top + envelope.height);
    if (pastRight >= kLeewayMm) warnings.push_back({ItemWarning::Kind::PastRightEdge, item.field, 0, pastRight});
    if (pastBottom >= kLeewayMm) warnings.push_back({ItemWarning::Kind::PastBottomEdge, item.field, 0, pastBottom});
  });
  return warnings;
}

}  // namespace quillora
