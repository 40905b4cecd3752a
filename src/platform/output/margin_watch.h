#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/envelope/envelope_page.h"
#include "platform/media/media_choice.h"
#include "platform/media/sheet_size.h"

namespace quillora {

// A text that starts where the printer cannot print: where its cell starts
// on the page as drawn, and the margin it starts in.
struct MarginHit {
  enum class Edge { kLeft, kTop, kRight, kBottom };
  double x = 0, y = 0;  // mm
  Edge edge = Edge::kLeft;
  double margin = 0;  // mm
};

// A box on the page as drawn (laidOut, in millimetres from the page's
// top-left corner) on the sheet as it is fed: the inverse of how MarginWatch
// turns the fed sheet's margins onto the page.
PrintedBox FedBox(const MmRect& laidOut, bool landscape, bool turned, double pageWidth, double pageHeight);

// "at 14 x 2 mm starts inside the printer's unprintable left margin of 14.5 mm".
std::string DescribeMarginHit(const MarginHit& hit);

// Tells which texts of a job start where the printer cannot print. The
// margins are the fed sheet's; the page is drawn on it as the job turns it.
class MarginWatch {
 public:
  MarginWatch() = default;
  // pageWidth and pageHeight are the page as drawn, in millimetres.
  MarginWatch(const SheetMargins& fed, bool landscape, bool turned, double pageWidth, double pageHeight);
  // The margins of a sheet drawn on the medium negotiated for it, placed
  // there as MarginsOnSheet places it.
  static MarginWatch OnMedium(const SheetMedia& media, const SheetSize& sheet, bool landscape, bool turned,
                              double pageWidth, double pageHeight);

  // The margin a text whose cell starts at x, y millimetres on the page
  // starts in; none when the place is printable.
  std::optional<MarginHit> Find(double x, double y) const;
  // The same, once for each place: a job's texts are told of one time.
  std::optional<MarginHit> FindOnce(double x, double y);
  // FindOnce in words; empty when the place is printable.
  std::string Check(double x, double y);

 private:
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // mm, on the page as drawn
  double width_ = 0, height_ = 0;
  std::set<std::pair<long, long>> warned_;
};

}  // namespace quillora
