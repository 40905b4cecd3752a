#include "platform/output/margin_watch.h"

#include <cmath>

#include "core/text/number_format.h"

namespace quillora {

MarginWatch::MarginWatch(const SheetMargins& fed, bool landscape, bool turned, double pageWidth, double pageHeight)
    : width_(pageWidth), height_(pageHeight) {
  // Orientation 4 turns a landscape page a quarter counter-clockwise onto
  // the sheet: its top lies along the sheet's left edge.
  SheetMargins page = fed;
  if (landscape) page = {fed.bottom, fed.left, fed.top, fed.right};
  if (turned) page = {page.right, page.bottom, page.left, page.top};
  left_ = page.left / 100.0;
  top_ = page.top / 100.0;
  right_ = page.right / 100.0;
  bottom_ = page.bottom / 100.0;
}

std::string MarginWatch::Check(double x, double y) {
  std::string edge;
  double margin = 0;
  if (x < left_) {
    edge = "left", margin = left_;
  } else if (y < top_) {
    edge = "top", margin = top_;
  } else if (x > width_ - right_) {
    edge = "right", margin = right_;
  } else if (y > height_ - bottom_) {
    edge = "bottom", margin = bottom_;
  } else {
    return {};
  }
  if (!warned_.emplace(std::lround(x * 10), std::lround(y * 10)).second) return {};
  return "at " + FormatMillimetres(x, 1) + " x " + FormatMillimetres(y, 1) +
         " mm starts inside the printer's unprintable " + edge + " margin of " + FormatMillimetres(margin, 1) + " mm";
}

}  // namespace quillora
