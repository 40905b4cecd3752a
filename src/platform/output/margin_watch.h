#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/media/sheet_size.h"

namespace quillora {

// Tells which texts of a job start where the printer cannot print. The
// margins are the fed sheet's; the page is drawn on it as the job turns it.
class MarginWatch {
 public:
  MarginWatch() = default;
  // pageWidth and pageHeight are the page as drawn, in millimetres.
  MarginWatch(const SheetMargins& fed, bool landscape, bool turned, double pageWidth, double pageHeight);

  // What to say of a text whose cell starts at x, y millimetres on the page
  // ("at 14 x 2 mm starts inside ..."), once for each place; empty when the
  // place is printable.
  std::string Check(double x, double y);

 private:
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // mm, on the page as drawn
  double width_ = 0, height_ = 0;
  std::set<std::pair<long, long>> warned_;
};

}  // namespace quillora
