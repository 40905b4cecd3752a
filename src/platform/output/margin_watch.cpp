/*
 * Carries a fed sheet's unprintable margins onto the page as drawn and reports when a text's cell
 * starts inside one of them. The constructor swaps the four margins for landscape and then for a
 * turned page, and keeps them in millimetres. Find tests a point against them. FindOnce also
 * remembers each reported place, rounded to tenths of a millimetre, so the same place is reported
 * only once per watch. FedBox maps the other way, from a box on the drawn page back onto the fed
 * sheet.
 */
#include "platform/output/margin_watch.h"

#include <cmath>
#include <tuple>

#include "core/base/message.h"
#include "core/text/number_format.h"
#include "core/units/length.h"

namespace quillora {

MarginWatch::MarginWatch(const SheetMargins& fed, bool landscape, bool turned, double pageWidth, double pageHeight)
    : width_(pageWidth), height_(pageHeight) {
  // Orientation 4 turns a landscape page a quarter counter-clockwise onto
  // the sheet: its top lies along the sheet's left edge.
  SheetMargins page = fed;
  // The field order is left, top, right, bottom. A fed left margin of 500 and a bottom margin of
  // 300 become a page top of 500 and a page left of 300.
  if (landscape) page = {fed.bottom, fed.left, fed.top, fed.right};
  // A half turn swaps opposite edges; it is applied after the landscape swap, on the drawn page's
  // own axes.
  if (turned) page = {page.right, page.bottom, page.left, page.top};
  left_ = Length::Hundredths(page.left).millimetres();
  top_ = Length::Hundredths(page.top).millimetres();
  right_ = Length::Hundredths(page.right).millimetres();
  bottom_ = Length::Hundredths(page.bottom).millimetres();
}

MarginWatch MarginWatch::OnMedium(const SheetMedia& media, const SheetSize& sheet, bool landscape, bool turned,
                                  double pageWidth, double pageHeight) {
  return MarginWatch(MarginsOnSheet(media.size, media.margins, sheet, landscape), landscape, turned, pageWidth,
                     pageHeight);
}

// Undoes the constructor's steps in reverse order: the half turn first, then landscape.
PrintedBox FedBox(const MmRect& laidOut, bool landscape, bool turned, double pageWidth, double pageHeight) {
  double left = laidOut.left, top = laidOut.top;
  double right = left + laidOut.width, bottom = top + laidOut.height;
  // Example: on a 220 mm wide page, a box from 10 mm to 60 mm across lands from 160 mm to 210 mm
  // when turned.
  if (turned) {
    std::tie(left, top, right, bottom) =
        std::make_tuple(pageWidth - right, pageHeight - bottom, pageWidth - left, pageHeight - top);
  }
  if (landscape) {
    // In landscape, the fed sheet's left is the page's top, and its top is measured back from the
    // page's right edge.
    std::tie(left, top, right, bottom) = std::make_tuple(top, pageWidth - right, bottom, pageWidth - left);
  }
  const auto hundredths = [](double mm) { return Length::Millimetres(mm).RoundedHundredths(); };
  return {hundredths(left), hundredths(top), hundredths(right), hundredths(bottom), landscape};
}

std::optional<MarginHit> MarginWatch::Find(double x, double y) const {
  MarginHit hit{x, y};
  // The edges are tested left, top, right, bottom, so a point in two margins reports only the
  // first. With left and top margins of 3 mm, the point (1, 1) reports the left margin.
  if (x < left_) {
    hit.edge = MarginHit::Edge::kLeft, hit.margin = left_;
  } else if (y < top_) {
    hit.edge = MarginHit::Edge::kTop, hit.margin = top_;
  } else if (x > width_ - right_) {
    hit.edge = MarginHit::Edge::kRight, hit.margin = right_;
  } else if (y > height_ - bottom_) {
    hit.edge = MarginHit::Edge::kBottom, hit.margin = bottom_;
  } else {
    return std::nullopt;
  }
  return hit;
}

std::optional<MarginHit> MarginWatch::FindOnce(double x, double y) {
  const std::optional<MarginHit> hit = Find(x, y);
  // A place already in the set fails emplace, and the hit is dropped. At 14.04 mm and 14.01 mm
  // both round to 140 tenths, so they count as one place.
  if (!hit || !warned_.emplace(Length::Millimetres(x).RoundedTenths(), Length::Millimetres(y).RoundedTenths()).second) {
    return std::nullopt;
  }
  return hit;
}

std::string MarginWatch::Check(double x, double y) {
  const std::optional<MarginHit> hit = FindOnce(x, y);
  return hit ? DescribeMarginHit(*hit) : std::string();
}

std::string DescribeMarginHit(const MarginHit& hit) {
  // The array follows the Edge enum's order, so the enum value indexes it directly.
  const std::string edges[] = {Message("left"), Message("top"), Message("right"), Message("bottom")};
  return Message("at %1 x %2 mm starts inside the printer's unprintable %3 margin of %4 mm",
                 {FormatMillimetres(hit.x, 1), FormatMillimetres(hit.y, 1), edges[static_cast<int>(hit.edge)],
                  FormatMillimetres(hit.margin, 1)});
}

}  // namespace quillora
