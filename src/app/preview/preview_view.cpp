/*
 * Show stores the preview and calibration, puts every line in the tool tip, and renders the sheet
 * at the largest whole resolution that fits above the warning list; a resize renders again.
 * paintEvent then draws the sheet centred at the top, a red frame round each mark that has a
 * place, each mark's number on a label placed by LabelRects, and below it the lines ShownLines
 * leaves room for. A mark's number is its index plus one, in the list and on the sheet alike, so
 * the two always agree.
 */
#include "app/preview/preview_view.h"

#include <QPainter>
#include <algorithm>

#include "app/window_text.h"
#include "core/printing/device_units.h"
#include "core/units/length.h"
#include "platform/paint/preview_image.h"

namespace quillora {
namespace {

// Gap in pixels round the sheet and before and after the list.
constexpr int kMarginPixels = 6;
// Floor for the resolution: the sheet is still drawn in a tiny view, even if it then overflows.
constexpr int kMinDpi = 10;
// However many warnings there are, the envelope keeps this share of the
// view's height, and the list below it what is left.
constexpr double kSheetShare = 0.6;
// Used for the frames, and for the list whenever it holds a refusal or a warning.
const QColor kWarningColour(200, 0, 0);

}  // namespace

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName("PreviewView");
  setFocusPolicy(Qt::NoFocus);
  // The background is filled from the palette before each paint, since paintEvent draws over it
  // without clearing.
  setAutoFillBackground(true);
}

QSize PreviewView::sizeHint() const { return {440, 330}; }

void PreviewView::Show(EnvelopePreview preview, const PrinterCalibration& calibration) {
  preview_ = std::move(preview);
  calibration_ = calibration;
  // The tool tip holds every line, including those ShownLines cuts off.
  setToolTip(Lines().join('\n'));
  // The image is rendered before update so the next paint uses the new preview.
  Render();
  update();
}

QStringList PreviewView::Lines() const {
  QStringList lines;
  if (!preview_.refusal.isEmpty()) lines << preview_.refusal;
  for (std::size_t i = 0; i < preview_.marks.size(); ++i) {
    const PreviewMark& mark = preview_.marks[i];
    // Only a mark with a place gets its number, and the number counts every mark: with marks 1 and
    // 3 placed and mark 2 not, the list reads "1. …", "…", "3. …".
    lines << (mark.where ? QString::number(i + 1) + ". " : QString()) + mark.text;
  }
  return lines;
}

QStringList PreviewView::ShownLines() const {
  const QStringList lines = Lines();
  const int room = static_cast<int>(height() * (1 - kSheetShare)) - kMarginPixels;
  const int fit = std::max(1, room / std::max(1, fontMetrics().lineSpacing()));
  // Too many lines: fit − 1 of them and a count line, so the total is fit; 10 lines with 7 fitting
  // give 6 lines and "4 more". With fit 1 only the count shows.
  if (lines.size() <= fit) return lines;
  QStringList shown = lines.mid(0, fit - 1);
  shown << WindowText("%1 more (see the tool tip)", {std::to_string(lines.size() - shown.size())});
  return shown;
}

int PreviewView::ListHeight() const {
  // Depends on the height alone, so Render can know the list's room before the sheet exists.
  return static_cast<int>(ShownLines().size()) * fontMetrics().lineSpacing() + kMarginPixels;
}

// The largest whole resolution at which the sheet fits above the list: the
// page painter then draws it exactly as quillora-print --png does.
void PreviewView::Render() {
  // Cleared first, so a preview without a page draws no sheet and no marks.
  image_ = {};
  dpi_ = 0;
  if (!preview_.page) return;
  const EnvelopePage& page = *preview_.page;
  // Pixels available per inch of the paper's length across, and below per inch of its width down;
  // the smaller of the two bounds the resolution. max(1, …) keeps a zero paper size from dividing
  // by zero.
  const double across =
      (width() - 2 * kMarginPixels) * kExactMmPerInch * kTenthsPerMillimetre / std::max<int>(1, page.paperLength);
  const double down = (height() - ListHeight() - 2 * kMarginPixels) * kExactMmPerInch * kTenthsPerMillimetre /
                      std::max<int>(1, page.paperWidth);
  // Truncated to a whole resolution and raised to the floor.
  int dpi = std::max(kMinDpi, static_cast<int>(std::min(across, down)));
  // The estimate can still overshoot once PreviewSize rounds the page, so the resolution steps
  // down one at a time until the image fits both ways or reaches the floor.
  while (dpi > kMinDpi && (PreviewSize(page, dpi).width() > width() - 2 * kMarginPixels ||
                           PreviewSize(page, dpi).height() > height() - ListHeight() - 2 * kMarginPixels)) {
    --dpi;
  }
  dpi_ = dpi;
  image_ = RenderPreview(page, dpi, true, calibration_, preview_.postal);
}

// Each number beside its frame, where it covers no number placed before it
// and stays inside the view: above, then left, right, below, or inside.
std::vector<QRectF> PreviewView::LabelRects() const {
  // One entry per mark, null for a mark without a place, so entry i is number i + 1 in paintEvent.
  std::vector<QRectF> placed;
  if (image_.isNull()) return placed;
  const QFontMetricsF metrics(font());
  // The area ends just below the sheet's margin, so no label covers the list.
  const QRectF view(0, 0, width(), ImageRect().bottom() + 1 + kMarginPixels);
  for (std::size_t i = 0; i < preview_.marks.size(); ++i) {
    if (!preview_.marks[i].where) {
      placed.push_back({});
      continue;
    }
    const QRectF frame = MarkRect(*preview_.marks[i].where);
    // The number's width with 4 pixels of padding, one line high.
    const QSizeF size(metrics.horizontalAdvance(QString::number(i + 1)) + 4, metrics.height());
    // Tried in this order: above the frame at its left and right ends, left and right of its top,
    // below at both ends, left of its bottom, and inside its top-left corner.
    const QPointF candidates[] = {
        {frame.left(), frame.top() - size.height()},
        {frame.right() - size.width(), frame.top() - size.height()},
        {frame.left() - size.width(), frame.top()},
        {frame.right(), frame.top()},
        {frame.left(), frame.bottom()},
        {frame.right() - size.width(), frame.bottom()},
        {frame.left() - size.width(), frame.bottom() - size.height()},
        {frame.left() + 2, frame.top() + 2},
    };
    // A place is free when it lies wholly in the area and overlaps no label placed before; a null
    // entry has no area and so blocks nothing.
    const auto free = [&](const QRectF& label) {
      if (!view.contains(label)) return false;
      return std::none_of(placed.begin(), placed.end(), [&](const QRectF& other) { return other.intersects(label); });
    };
    QRectF chosen;
    for (const QPointF& at : candidates) {
      if (free({at, size})) {
        chosen = {at, size};
        break;
      }
    }
    // A label is never empty, so a null result means no candidate was free.
    if (chosen.isNull()) {
      // Crowded: the free place nearest the frame, on a grid of the view.
      double nearest = -1;
      // Label-sized cells over the area; the free one whose centre is nearest the frame's top-left
      // corner wins. If none is free, chosen stays null and paintEvent draws no number for this
      // mark.
      for (double y = 0; y + size.height() <= view.height(); y += size.height()) {
        for (double x = 0; x + size.width() <= view.width(); x += size.width()) {
          const QRectF label({x, y}, size);
          const double distance = QLineF(label.center(), frame.topLeft()).length();
          if (free(label) && (nearest < 0 || distance < nearest)) {
            nearest = distance;
            chosen = label;
          }
        }
      }
    }
    placed.push_back(chosen);
  }
  return placed;
}

QRect PreviewView::ImageRect() const {
  if (image_.isNull()) return {};
  // Centred across, the top margin down.
  return {(width() - image_.width()) / 2, kMarginPixels, image_.width(), image_.height()};
}

QRectF PreviewView::MarkRect(const MmRect& where) const {
  // Pixels per millimetre at the rendered resolution.
  const double scale = dpi_ / kExactMmPerInch;
  QRectF rect(where.left * scale, where.top * scale, where.width * scale, where.height * scale);
  // Turned with the page.
  if (calibration_.turn) {
    // A turned page is drawn upside down, so the frame mirrors both ways within the image: in an
    // image 400 wide, a frame whose right edge is at 100 starts at 300.
    rect.moveTo(image_.width() - rect.right(), image_.height() - rect.bottom());
  }
  // Into widget coordinates, then grown 2 pixels on every side so the 2-pixel pen runs round the
  // text rather than over it.
  return rect.translated(ImageRect().topLeft()).adjusted(-2, -2, 2, 2);
}

// The resolution depends on the size, so every resize renders anew.
void PreviewView::resizeEvent(QResizeEvent*) { Render(); }

void PreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect sheet = ImageRect();
  if (!image_.isNull()) {
    painter.drawImage(sheet.topLeft(), image_);
    painter.setPen(QPen(kWarningColour, 2));
    painter.setBrush(Qt::NoBrush);
    for (const PreviewMark& mark : preview_.marks) {
      if (mark.where) painter.drawRect(MarkRect(*mark.where));
    }
    // The numbers on a light ground over the frames, so each can be read.
    const std::vector<QRectF> labels = LabelRects();
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i].isNull()) continue;
      // An almost opaque white, so the frames show faintly through.
      painter.fillRect(labels[i], QColor(255, 255, 255, 220));
      painter.drawText(labels[i], Qt::AlignCenter, QString::number(i + 1));
    }
  }
  // The list starts below the sheet, or at the top margin when there is none.
  const int top = image_.isNull() ? kMarginPixels : sheet.bottom() + 1 + kMarginPixels;
  // Normal text colour only when there is nothing to warn of.
  painter.setPen(preview_.refusal.isEmpty() && preview_.marks.empty() ? palette().color(QPalette::WindowText)
                                                                      : kWarningColour);
  const QFontMetrics metrics = fontMetrics();
  // drawText takes a baseline, so the first line sits one ascent below the top.
  int y = top + metrics.ascent();
  for (const QString& line : ShownLines()) {
    // Each line is cut with "…" at the view's width.
    painter.drawText(kMarginPixels, y, metrics.elidedText(line, Qt::ElideRight, width() - 2 * kMarginPixels));
    y += metrics.lineSpacing();
  }
}

}  // namespace quillora
