/*
 * Picks a rectangle for a panel beside a window, within the screen. The four sides are tried in a
 * fixed order; if none fits whole, the largest side that meets the minimum is used, and if none
 * does, a panel overlapping the window's right part.
 */
#include "app/preview/dock_place.h"

#include <algorithm>
#include <array>

namespace quillora {
namespace {

// Keeps the span [at, at+length) inside [low, high), with low winning when length exceeds the
// range. For example, at 900, length 300, low 0, high 1080 gives 780.
int Clamp(int at, int length, int low, int high) { return std::max(low, std::min(at, high - length)); }

}  // namespace

QRect PlaceBeside(const QRect& window, QSize preferred, QSize minimum, const QRect& screen) {
  const int screenRight = screen.x() + screen.width(), screenBottom = screen.y() + screen.height();
  const int windowRight = window.x() + window.width(), windowBottom = window.y() + window.height();
  const QSize fitted = preferred.boundedTo(screen.size());
  const auto sideways = [&](bool right) {
    const int room = right ? screenRight - windowRight : window.x() - screen.x();
    // The side's width is cut to the room there and is 0 when the window reaches the screen's
    // edge.
    const int width = std::max(0, std::min(fitted.width(), room));
    return QRect(right ? windowRight : window.x() - width, Clamp(window.y(), fitted.height(), screen.y(), screenBottom),
                 width, fitted.height());
  };
  const auto upright = [&](bool below) {
    const int room = below ? screenBottom - windowBottom : window.y() - screen.y();
    const int height = std::max(0, std::min(fitted.height(), room));
    return QRect(Clamp(window.x(), fitted.width(), screen.x(), screenRight), below ? windowBottom : window.y() - height,
                 fitted.width(), height);
  };
  const std::array sides = {sideways(true), sideways(false), upright(true), upright(false)};
  for (const QRect& side : sides) {
    // Compared with preferred, not fitted, so a panel larger than the screen never counts as held
    // whole.
    if (side.size() == preferred) return side;
  }
  const QRect* best = nullptr;
  for (const QRect& side : sides) {
    if (side.width() < minimum.width() || side.height() < minimum.height()) continue;
    // By area; on a tie the earlier side in the order right, left, below, above is kept.
    if (!best || side.width() * side.height() > best->width() * best->height()) best = &side;
  }
  if (best) return *best;
  // Starts at the window's right edge, pulled back so that the fitted panel stays on the screen.
  return {Clamp(windowRight, fitted.width(), screen.x(), screenRight),
          Clamp(window.y(), fitted.height(), screen.y(), screenBottom), fitted.width(), fitted.height()};
}

}  // namespace quillora
