#pragma once

#include <QRect>
#include <QSize>

namespace quillora {

// Where a floating panel of the preferred size (its frame) goes beside a
// window, within the screen's area: right of it, else left, else below,
// else above. When no side holds it whole, the side that holds the most of
// it, the panel made smaller to fit but no smaller than minimum; else over
// the window's right part, where at least the window's left stays seen.
QRect PlaceBeside(const QRect& window, QSize preferred, QSize minimum, const QRect& screen);

}  // namespace quillora
