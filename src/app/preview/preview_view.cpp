#include "app/preview/preview_view.h"

#include <QPainter>
#include <algorithm>

#include "core/printing/device_units.h"
#include "platform/paint/preview_image.h"

namespace quillora {
namespace {

constexpr int kMarginPixels = 6;
constexpr int kMinDpi = 10;
const QColor kWarningColour(200, 0, 0);

}  // namespace

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName("PreviewView");
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
}

QSize PreviewView::sizeHint() const { return {440, 330}; }

void PreviewView::Show(EnvelopePreview preview, const PrinterCalibration& calibration) {
  preview_ = std::move(preview);
  calibration_ = calibration;
  Render();
  update();
}

QStringList PreviewView::Lines() const {
  QStringList lines;
  if (!preview_.refusal.isEmpty()) lines << preview_.refusal;
  for (std::size_t i = 0; i < preview_.marks.size(); ++i) {
    const PreviewMark& mark = preview_.marks[i];
    lines << (mark.where ? QString::number(i + 1) + ". " : QString()) + mark.text;
  }
  return lines;
}

int PreviewView::ListHeight() const {
  return static_cast<int>(Lines().size()) * fontMetrics().lineSpacing() + kMarginPixels;
}

// The largest whole resolution at which the sheet fits above the list: the
// page painter then draws it exactly as quillora-print --png does.
void PreviewView::Render() {
  image_ = {};
  dpi_ = 0;
  if (!preview_.page) return;
  const EnvelopePage& page = *preview_.page;
  const double across = (width() - 2 * kMarginPixels) * kExactMmPerInch * 10 / std::max<int>(1, page.paperLength);
  const double down =
      (height() - ListHeight() - 2 * kMarginPixels) * kExactMmPerInch * 10 / std::max<int>(1, page.paperWidth);
  int dpi = std::max(kMinDpi, static_cast<int>(std::min(across, down)));
  while (dpi > kMinDpi && (PreviewSize(page, dpi).width() > width() - 2 * kMarginPixels ||
                           PreviewSize(page, dpi).height() > height() - ListHeight() - 2 * kMarginPixels)) {
    --dpi;
  }
  dpi_ = dpi;
  image_ = RenderPreview(page, dpi, true, calibration_);
}

QRect PreviewView::ImageRect() const {
  if (image_.isNull()) return {};
  return {(width() - image_.width()) / 2, kMarginPixels, image_.width(), image_.height()};
}

QRectF PreviewView::MarkRect(const MmRect& where) const {
  const double scale = dpi_ / kExactMmPerInch;
  QRectF rect(where.left * scale, where.top * scale, where.width * scale, where.height * scale);
  // Turned with the page.
  if (calibration_.turn) {
    rect.moveTo(image_.width() - rect.right(), image_.height() - rect.bottom());
  }
  return rect.translated(ImageRect().topLeft()).adjusted(-2, -2, 2, 2);
}

void PreviewView::resizeEvent(QResizeEvent*) { Render(); }

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect sheet = ImageRect();
  if (!image_.isNull()) {
    painter.drawImage(sheet.topLeft(), image_);
    painter.setPen(QPen(kWarningColour, 2));
    painter.setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i < preview_.marks.size(); ++i) {
      if (!preview_.marks[i].where) continue;
      const QRectF rect = MarkRect(*preview_.marks[i].where);
      painter.drawRect(rect);
      painter.drawText(rect.topLeft() + QPointF(0, -2), QString::number(i + 1));
    }
  }
  const int top = image_.isNull() ? kMarginPixels : sheet.bottom() + 1 + kMarginPixels;
  painter.setPen(preview_.refusal.isEmpty() && preview_.marks.empty() ? palette().color(QPalette::WindowText)
                                                                      : kWarningColour);
  const QFontMetrics metrics = fontMetrics();
  int y = top + metrics.ascent();
  for (const QString& line : Lines()) {
    painter.drawText(kMarginPixels, y, metrics.elidedText(line, Qt::ElideRight, width() - 2 * kMarginPixels));
    y += metrics.lineSpacing();
  }
}

}  // namespace quillora
