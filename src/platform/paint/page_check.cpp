#include "platform/paint/page_check.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <set>
#include <variant>

#include "core/envelope/envelope_fields.h"
#include "core/postal/postal_zones.h"
#include "core/postal/postcode_region.h"
#include "core/printing/device_units.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/page_painter.h"
#include "platform/paint/vertical_columns.h"

namespace quillora {
namespace {

// Less than this is lost in the printer's own feed.
constexpr double kLeewayMm = 0.1;

double ToMm(double pixels) { return pixels * kExactMmPerInch / kJobDpi; }

}  // namespace

std::vector<ItemWarning> CheckPage(const EnvelopePage& page, PostalCheck postal) {
  const EnvelopeFace& face = EnvelopeFace::Chosen();
  const MmRect& envelope = page.outline.envelope;
  // China Post's zones and postcodes are for letters within China; a page in
  // the Latin face goes abroad.
  if (page.face == PageFace::kLatin) postal = PostalCheck::kOff;
  const std::vector<PostalZone> zones =
      postal == PostalCheck::kOn ? PostalZonesOf(envelope) : std::vector<PostalZone>{};
  std::vector<ItemWarning> warnings;
  std::set<std::pair<std::string_view, PostalZone::Kind>> zonesReported;
  std::string postcode;
  std::string address;
  ForEachJobText(page, [&](const TextItem& item, const QFontMetricsF& metrics) {
    const QString text = QString::fromStdString(FromTexts(item.text));
    if (item.field == KeyOf(&EnvelopeFields::Postcode1)) postcode += text.toStdString();
    if (item.field == KeyOf(&EnvelopeFields::Addr1)) address = text.toStdString();
    std::set<char32_t> reported;
    for (const char32_t c : text.toUcs4()) {
      // A line feed between columns starts the next.
      if (item.columnLength > 0 && c == U'\n') continue;
      if (!face.CanDraw(c) && reported.insert(c).second) {
        warnings.push_back({ItemWarning::Kind::MissingCharacter, item.field, c, 0});
      }
    }
    // Ink, not the white cell: blanks at the end print nothing, and Qt counts
    // each blank into the box as a line at its origin.
    qsizetype inked = text.size();
    while (inked > 0 && text.at(inked - 1).isSpace()) --inked;
    double left = MillimetresToPixels(item.x, 0, kJobDpi, 0);
    double top = MillimetresToPixels(item.y, 0, kJobDpi, 0);
    QRectF ink = metrics.tightBoundingRect(text.left(inked));
    if (item.columnLength > 0) {
      // Columns: their cells, measured from the same corner.
      ink = ColumnsBounds(JobColumnPlace(page, item), item.text).translated(-left, -top - metrics.ascent());
    }
    if (ink.isEmpty()) return;
    const double pastRight = ToMm(left + ink.right()) - (envelope.left + envelope.width);
    const double pastBottom = ToMm(top + metrics.ascent() + ink.bottom()) - (envelope.top + envelope.height);
    if (pastRight >= kLeewayMm) warnings.push_back({ItemWarning::Kind::PastRightEdge, item.field, 0, pastRight});
    if (pastBottom >= kLeewayMm) warnings.push_back({ItemWarning::Kind::PastBottomEdge, item.field, 0, pastBottom});
    const MmRect inkMm{static_cast<float>(ToMm(left + ink.left())),
                       static_cast<float>(ToMm(top + metrics.ascent() + ink.top())),
                       static_cast<float>(ToMm(ink.width())), static_cast<float>(ToMm(ink.height()))};
    for (const PostalZone::Kind zone : ZonesEntered(zones, inkMm, item.field)) {
      // The recipient's postcode is drawn a character at a time; one word each.
      if (!zonesReported.insert({item.field, zone}).second) continue;
      warnings.push_back({zone == PostalZone::Kind::MachineReading ? ItemWarning::Kind::InReadingZone
                                                                   : ItemWarning::Kind::InBarcodeZone,
                          item.field});
    }
  });
  if (postal == PostalCheck::kOn) {
    if (const auto mismatch = CheckPostcodeRegion(postcode, address)) {
      warnings.push_back({ItemWarning::Kind::OtherRegion, KeyOf(&EnvelopeFields::Postcode1), 0, 0,
                          mismatch->postcodeRegion, mismatch->addressRegion});
    }
  }
  return warnings;
}

}  // namespace quillora
