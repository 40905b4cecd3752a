#include "app/status_line.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace quillora {

StatusLine::StatusLine(QWidget* owner) : QLabel(owner) {
  // Its room is what the status bar has left; it never asks for more.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
}

void StatusLine::SetParts(const QStringList& parts) {
  full_ = parts.join(QString::fromUtf8("；"));
  setToolTip(parts.join("\n"));
  Elide();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void StatusLine::Elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width())); }

}  // namespace quillora
