#include "platform/paint/test_page_marks.h"

#include <QPainter>

#include "core/base/message.h"
#include "core/envelope/test_page.h"
#include "core/printing/device_units.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

constexpr double kLineMm = 0.2;
constexpr double kCrossArmMm = 5;
constexpr double kLabelMm = 2.5;

class Marks {
 public:
  Marks(QPainter& painter, Resolution resolution) : painter_(painter), resolution_(resolution) {
    painter_.setPen(QPen(Qt::black, X(kLineMm), Qt::SolidLine, Qt::FlatCap));
    painter_.setBrush(Qt::NoBrush);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(static_cast<int>(Y(kLabelMm)));
    painter_.setFont(font);
  }

  double X(double mm) const { return mm * resolution_.x / kExactMmPerInch; }
  double Y(double mm) const { return mm * resolution_.y / kExactMmPerInch; }

  void Line(double x1, double y1, double x2, double y2) {
    painter_.drawLine(QPointF(X(x1), Y(y1)), QPointF(X(x2), Y(y2)));
  }
  void Box(const MmRect& r) { painter_.drawRect(QRectF(X(r.left), Y(r.top), X(r.width), Y(r.height))); }
  // Text with its baseline's start at x, y, or its end when leftwards.
  void Label(double x, double y, const QString& text, bool leftwards = false) {
    const double width = leftwards ? painter_.fontMetrics().horizontalAdvance(text) : 0;
    painter_.drawText(QPointF(X(x) - width, Y(y)), text);
  }

 private:
  QPainter& painter_;
  const Resolution resolution_;
};

}  // namespace

void PaintTestMarks(QPainter& painter, const EnvelopeOutline& outline, Resolution resolution, const QString& note) {
  painter.save();
  Marks marks(painter, resolution);
  const MmRect& e = outline.envelope;
  marks.Box(e);
  for (const MmRect& box : outline.postcodeBoxes) marks.Box(box);

  // A tick each millimetre, longer each 5, numbered each 10, from the
  // envelope's edge inwards.
  const auto tick = [](int mm) { return mm % 10 == 0 ? 4.0 : mm % 5 == 0 ? 2.5 : 1.5; };
  for (int mm = 0; mm <= static_cast<int>(e.width); ++mm) {
    marks.Line(e.left + mm, e.top, e.left + mm, e.top + tick(mm));
    if (mm % 10 == 0 && mm > 0) marks.Label(e.left + mm + 0.4, e.top + 4 + kLabelMm, QString::number(mm));
  }
  for (int mm = 0; mm <= static_cast<int>(e.height); ++mm) {
    marks.Line(e.left, e.top + mm, e.left + tick(mm), e.top + mm);
    if (mm % 10 == 0 && mm > 0) marks.Label(e.left + 4.4, e.top + mm + kLabelMm / 2, QString::number(mm));
  }

  // The second cross's label runs towards the middle of the envelope.
  bool second = false;
  for (const MmPoint& cross : TestPageCrosses(outline)) {
    marks.Line(cross.x - kCrossArmMm, cross.y, cross.x + kCrossArmMm, cross.y);
    marks.Line(cross.x, cross.y - kCrossArmMm, cross.x, cross.y + kCrossArmMm);
    marks.Label(second ? cross.x - 1 : cross.x + 1, cross.y - 1,
                QString::fromStdString(Message(
                    "x %1 mm, y %2 mm", {FormatMillimetres(cross.x - e.left), FormatMillimetres(cross.y - e.top)})),
                second);
    second = true;
  }
  if (!note.isEmpty()) marks.Label(e.left + 10, e.top + e.height / 2, note);
  painter.restore();
}

}  // namespace quillora
