#include "platform/paint/page_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <variant>

#include "core/printing/device_units.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/test_page_marks.h"

namespace quillora {

QFont EnvelopeFont(int emPixels) {
  QFont font;
  font.setFamilies(EnvelopeFace::Chosen().Families());
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(std::max(1, emPixels));
  // Unhinted, a text is as wide on a screen image as in a PDF file.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QRectF TextCell(const QFontMetricsF& metrics, QPointF corner, const QString& text) {
  return {corner, QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent())};
}

void TextPainter::SetEmPixels(int pixels) { emPixels_ = pixels; }

void TextPainter::Draw(QPointF corner, const Texts& text) {
  const QString drawn = QString::fromStdString(FromTexts(text));
  const QFont font = EnvelopeFont(emPixels_);
  painter_.setFont(font);
  const QFontMetricsF metrics(font, painter_.device());
  painter_.fillRect(TextCell(metrics, corner, drawn), Qt::white);
  painter_.setPen(Qt::black);
  painter_.drawText(QPointF(corner.x(), corner.y() + metrics.ascent()), drawn);
}

void ForEachJobText(const EnvelopePage& page,
                    const std::function<void(const TextItem& item, const QFontMetricsF& metrics)>& visit) {
  int emPixels = 1;
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      emPixels = std::abs(HeightToPixels(height->millimetres, kJobDpi));
    } else {
      visit(std::get<TextItem>(step), QFontMetricsF(EnvelopeFont(emPixels)));
    }
  }
}

void PaintEnvelopePage(QPainter& painter, const EnvelopePage& page, Resolution resolution, MmShift shift) {
  if (page.testMarks) {
    painter.save();
    painter.translate(shift.right * resolution.x / kExactMmPerInch, shift.down * resolution.y / kExactMmPerInch);
    PaintTestMarks(painter, page.outline, resolution);
    painter.restore();
  }
  TextPainter texts(painter);
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      const int pixels = HeightToPixels(height->millimetres, resolution.y);
      texts.SetEmPixels(pixels < 0 ? -pixels : pixels);
    } else {
      const auto& item = std::get<TextItem>(step);
      texts.Draw(QPointF(MillimetresToPixels(item.x, shift.right, resolution.x, 0),
                         MillimetresToPixels(item.y, shift.down, resolution.y, 0)),
                 item.text);
    }
  }
}

}  // namespace quillora
