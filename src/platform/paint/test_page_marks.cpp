/*
 * Draws the printer test page's marks and the picture of how to feed an envelope in. Marks
 * converts millimetres to device pixels separately across and down, and it sets the pen and label
 * font on the painter it is given. PaintTestMarks draws with it the envelope's and postcode boxes'
 * outlines, millimetre rulers along the top and left edges, and the test crosses labelled with
 * their offsets from the envelope's corner. PaintInsertion draws an arrow, a 2:1 envelope turned
 * so its first edge meets the arrow, and a caption from DescribeInsertion. Both save and restore
 * the painter around their changes.
 */
#include "platform/paint/test_page_marks.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

#include "core/base/message.h"
#include "core/envelope/test_page.h"
#include "core/printing/device_units.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

// Pen width of every mark.
constexpr double kLineMm = 0.2;
// Half a cross arm; each cross is 10 mm across.
constexpr double kCrossArmMm = 5;
// Label em height; at 1200 dpi it is 118 pixels after truncation.
constexpr double kLabelMm = 2.5;

class Marks {
 public:
  // Overwrites the painter's pen, brush and font, so callers save and restore around it.
  Marks(QPainter& painter, Resolution resolution) : painter_(painter), resolution_(resolution) {
    painter_.setPen(QPen(Qt::black, X(kLineMm), Qt::SolidLine, Qt::FlatCap));
    painter_.setBrush(Qt::NoBrush);
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(static_cast<int>(Y(kLabelMm)));
    painter_.setFont(font);
  }

  // Across and down are kept apart because a device's two resolutions may differ.
  double X(double mm) const { return mm * resolution_.x / kExactMmPerInch; }
  double Y(double mm) const { return mm * resolution_.y / kExactMmPerInch; }

  void Line(double x1, double y1, double x2, double y2) {
    painter_.drawLine(QPointF(X(x1), Y(y1)), QPointF(X(x2), Y(y2)));
  }
  void Box(const MmRect& r) { painter_.drawRect(QRectF(X(r.left), Y(r.top), X(r.width), Y(r.height))); }
  // Text with its baseline's start at x, y, or its end when leftwards.
  void Label(double x, double y, const QString& text, bool leftwards = false) {
    // Leftwards, the advance is subtracted so the text ends at x; fontMetrics is in device pixels,
    // like X.
    const double width = leftwards ? painter_.fontMetrics().horizontalAdvance(text) : 0;
    painter_.drawText(QPointF(X(x) - width, Y(y)), text);
  }

 private:
  QPainter& painter_;
  const Resolution resolution_;
};

// The edge's name in a sentence.
std::string EdgeName(EnvelopeEdge edge) {
  switch (edge) {
    case EnvelopeEdge::kTop: return Message("the top edge");
    case EnvelopeEdge::kRight: return Message("the stamp's edge (right)");
    case EnvelopeEdge::kBottom: return Message("the bottom edge");
    case EnvelopeEdge::kLeft: return Message("the left edge");
  }
  return {};
}

// Quarter turns to the left that bring the envelope's edge to the top.
int QuarterTurns(EnvelopeEdge first) {
  // Qt's positive rotation is clockwise with y down, so the painter rotates by −90° per turn. The
  // right edge takes one turn to the left to reach the top.
  switch (first) {
    case EnvelopeEdge::kTop: return 0;
    case EnvelopeEdge::kRight: return 1;
    case EnvelopeEdge::kBottom: return 2;
    case EnvelopeEdge::kLeft: return 3;
  }
  return 0;
}

}  // namespace

QString DescribeInsertion(const Insertion& insertion) {
  const std::string side = insertion.faceUp ? Message("Address side up") : Message("Address side down");
  std::string text = Message("%1, %2 first into the feed; the flap, on the back, along %3",
                             {side, EdgeName(insertion.first), EdgeName(insertion.flap)});
  // Noted when the insertion is only assumed.
  if (insertion.byDefault) text += Message(" (the printer does not say; most envelope feeds take it so)");
  return QString::fromStdString(text);
}

void PaintInsertion(QPainter& painter, const QRectF& area, const Insertion& insertion) {
  painter.save();
  // Every size in the picture scales with this. In a 400 × 300 area one unit is 3 pixels.
  const double unit = std::min(area.width(), area.height()) / 100;
  QPen pen(Qt::black, std::max(1.0, unit * 0.8));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The arrow into the printer, along the top.
  const QPointF tip(area.center().x(), area.top() + unit * 2);
  painter.drawLine(QPointF(tip.x(), area.top() + unit * 16), tip);
  painter.drawLine(tip, tip + QPointF(-unit * 4, unit * 5));
  painter.drawLine(tip, tip + QPointF(unit * 4, unit * 5));

  // The envelope, 2:1, as its face reads, then turned so that its first
  // edge faces the arrow.
  const double room = std::min(area.width(), area.height() - unit * 52);
  // Centred on the origin so that the rotation turns it in place.
  const QRectF face(-room / 2, -room / 4, room, room / 2);
  painter.save();
  painter.translate(area.center().x(), area.top() + unit * 20 + room / 2);
  painter.rotate(-90.0 * QuarterTurns(insertion.first));
  // A face-down envelope is shaded grey.
  painter.setBrush(insertion.faceUp ? Qt::white : QColor(225, 225, 225));
  painter.drawRect(face);
  painter.setBrush(Qt::NoBrush);
  // The flap behind, dashed.
  QPen dashed = pen;
  dashed.setStyle(Qt::DashLine);
  painter.setPen(dashed);
  // The dashed flap is a triangle from the flap's edge reaching 35% of the envelope's height
  // inwards.
  const double flapDepth = face.height() * 0.35;
  const QRectF& f = face;
  QPolygonF flap;
  switch (insertion.flap) {
    case EnvelopeEdge::kTop: flap << f.topLeft() << QPointF(f.center().x(), f.top() + flapDepth) << f.topRight(); break;
    case EnvelopeEdge::kBottom:
      flap << f.bottomLeft() << QPointF(f.center().x(), f.bottom() - flapDepth) << f.bottomRight();
      break;
    case EnvelopeEdge::kLeft:
      flap << f.topLeft() << QPointF(f.left() + flapDepth, f.center().y()) << f.bottomLeft();
      break;
    case EnvelopeEdge::kRight:
      flap << f.topRight() << QPointF(f.right() - flapDepth, f.center().y()) << f.bottomRight();
      break;
  }
  painter.drawPolyline(flap);
  painter.setPen(pen);
  if (insertion.faceUp) {
    // Six postcode boxes top left, the stamp top right: the face as it reads.
    const double box = face.height() * 0.12;
    for (int i = 0; i < 6; ++i) {
      painter.drawRect(QRectF(f.left() + box * (0.5 + 1.3 * i), f.top() + box * 0.6, box, box * 1.2));
    }
    painter.drawRect(
        QRectF(f.right() - face.height() * 0.38, f.top() + box * 0.6, face.height() * 0.3, face.height() * 0.36));
    // Two lines for the address.
    for (const double at : {0.55, 0.7}) {
      painter.drawLine(QPointF(f.left() + f.width() * 0.25, f.top() + f.height() * at),
                       QPointF(f.right() - f.width() * 0.2, f.top() + f.height() * at));
    }
  }
  painter.restore();

  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(unit * 5)));
  painter.setFont(font);
  const QRectF caption(area.left(), area.bottom() - unit * 30, area.width(), unit * 30);
  // Word-wrapped in the bottom 30 units, below the envelope.
  painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, DescribeInsertion(insertion));
  painter.restore();
}

void PaintTestMarks(QPainter& painter, const EnvelopeOutline& outline, Resolution resolution, const QString& note) {
  painter.save();
  Marks marks(painter, resolution);
  const MmRect& e = outline.envelope;
  marks.Box(e);
  for (const MmRect& box : outline.postcodeBoxes) marks.Box(box);

  // A tick each millimetre, longer each 5, numbered each 10, from the
  // envelope's edge inwards.
  const auto tick = [](int mm) { return mm % 10 == 0 ? 4.0 : mm % 5 == 0 ? 2.5 : 1.5; };
  // The width is truncated, so a 220.5 mm envelope gets ticks 0 to 220.
  for (int mm = 0; mm <= static_cast<int>(e.width); ++mm) {
    marks.Line(e.left + mm, e.top, e.left + mm, e.top + tick(mm));
    // Numbers sit 0.4 mm right of each long tick with the baseline one label below its end; 0 is
    // not numbered.
    if (mm % 10 == 0 && mm > 0) marks.Label(e.left + mm + 0.4, e.top + 4 + kLabelMm, QString::number(mm));
  }
  for (int mm = 0; mm <= static_cast<int>(e.height); ++mm) {
    marks.Line(e.left, e.top + mm, e.left + tick(mm), e.top + mm);
    // Down the left edge, the baseline is half a label below the tick, so the number lies beside
    // it.
    if (mm % 10 == 0 && mm > 0) marks.Label(e.left + 4.4, e.top + mm + kLabelMm / 2, QString::number(mm));
  }

  // The second cross's label runs towards the middle of the envelope.
  bool second = false;
  for (const MmPoint& cross : TestPageCrosses(outline)) {
    marks.Line(cross.x - kCrossArmMm, cross.y, cross.x + kCrossArmMm, cross.y);
    marks.Line(cross.x, cross.y - kCrossArmMm, cross.x, cross.y + kCrossArmMm);
    // The offsets are from the envelope's top-left corner, not the sheet's. The first label reads
    // rightwards from its cross and each later one ends to the left of its own.
    marks.Label(second ? cross.x - 1 : cross.x + 1, cross.y - 1,
                QString::fromStdString(Message(
                    "x %1 mm, y %2 mm", {FormatMillimetres(cross.x - e.left), FormatMillimetres(cross.y - e.top)})),
                second);
    second = true;
  }
  // An optional note starts 10 mm in, halfway down the envelope.
  if (!note.isEmpty()) marks.Label(e.left + 10, e.top + e.height / 2, note);
  painter.restore();
}

}  // namespace quillora
