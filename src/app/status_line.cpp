#include "app/status_line.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

#include "app/window_text.h"

namespace quillora {

StatusLine::StatusLine(QWidget* owner) : QLabel(owner) {
  // Its room is what the status bar has left; it never asks for more.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
}

void StatusLine::SetParts(const QStringList& parts) {
  parts_ = parts;
  full_ = parts.join(WindowText("; "));
  setToolTip(parts.join("\n"));
  Elide();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

// Each part keeps a fair share of the room, so that a long one (the size and
// why) does not push those after it out of sight: a part that needs less
// than its share leaves the rest to the others, and a longer one ends in
// "…" at its share.
void StatusLine::Elide() {
  const QFontMetrics metrics = fontMetrics();
  const int room = contentsRect().width();
  if (metrics.horizontalAdvance(full_) <= room || parts_.size() < 2) {
    setText(metrics.elidedText(full_, Qt::ElideRight, room));
    return;
  }
  const QString joint = WindowText("; ");
  const int forText = room - metrics.horizontalAdvance(joint) * static_cast<int>(parts_.size() - 1);
  std::vector<int> widths;
  for (const QString& part : parts_) widths.push_back(metrics.horizontalAdvance(part));
  // The share each long part gets once the short ones have taken theirs.
  std::vector<int> order(widths.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::ranges::sort(order, {}, [&](int i) { return widths[static_cast<std::size_t>(i)]; });
  int left = forText;
  int share = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    share = left / static_cast<int>(order.size() - k);
    const int width = widths[static_cast<std::size_t>(order[k])];
    if (width > share) break;
    left -= width;
  }
  QStringList shown;
  for (qsizetype i = 0; i < parts_.size(); ++i) {
    const int width = widths[static_cast<std::size_t>(i)];
    shown << (width <= share ? parts_[i] : metrics.elidedText(parts_[i], Qt::ElideRight, share));
  }
  setText(metrics.elidedText(shown.join(joint), Qt::ElideRight, room));
}

}  // namespace quillora
