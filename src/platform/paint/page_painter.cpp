#include "platform/paint/page_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <variant>

#include "core/printing/device_units.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/test_page_marks.h"
#include "platform/paint/vertical_columns.h"

namespace quillora {

QFont EnvelopeFont(int emPixels, PageFace face) {
  QFont font;
  QStringList families = EnvelopeFace::Chosen().Families();
  // Qt takes each character from the first family that has it.
  if (const EnvelopeFace* latin = face == PageFace::kLatin ? EnvelopeFace::Latin() : nullptr)
    families = latin->Families() + families;
  font.setFamilies(families);
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(std::max(1, emPixels));
  // Unhinted, a text is as wide on a screen image as in a PDF file.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QRectF TextCell(const QFontMetricsF& metrics, QPointF corner, const QString& text) {
  return {corner, QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent())};
}

namespace {

// Enough for the texts every envelope of a list repeats.
constexpr std::size_t kMostShaped = 256;

}  // namespace

TextPainter::TextPainter(QPainter& painter) : painter_(painter) {}

TextPainter::~TextPainter() = default;

void TextPainter::SetEmPixels(int pixels) { emPixels_ = pixels; }

void TextPainter::SetFace(PageFace face) {
  // The texts shaped so far are in the other face.
  if (face != face_) shaped_.clear();
  face_ = face;
}

void TextPainter::Draw(QPointF corner, const Texts& text) {
  // Set only when it changes: each new font looks its face up again.
  const QFont font = EnvelopeFont(emPixels_, face_);
  if (!(painter_.font() == font)) painter_.setFont(font);
  const QFontMetricsF metrics(painter_.font());
  // Shaped once, for the cell and for the drawing.
  std::unique_ptr<QTextLayout> made;
  const QTextLayout* layout = nullptr;
  auto key = std::pair(emPixels_, text);
  if (const auto found = shaped_.find(key); found != shaped_.end()) {
    layout = found->second.get();
  } else {
    made = std::make_unique<QTextLayout>(QString::fromStdString(FromTexts(text)), painter_.font(), painter_.device());
    made->setCacheEnabled(true);
    made->beginLayout();
    made->createLine();
    made->endLayout();
    layout = made.get();
    if (shaped_.size() < kMostShaped) shaped_.emplace(std::move(key), std::move(made));
  }
  const QTextLine line = layout->lineAt(0);
  if (!line.isValid()) return;
  painter_.fillRect(QRectF(corner, QSizeF(line.horizontalAdvance(), metrics.ascent() + metrics.descent())), Qt::white);
  painter_.setPen(Qt::black);
  // The baseline where drawText puts it: the font's ascent below the corner.
  layout->draw(&painter_, QPointF(corner.x(), corner.y() + metrics.ascent() - line.ascent()));
}

void TextPainter::DrawDown(QPointF corner, double length, double pitch, const Texts& text) {
  DrawColumns(painter_, {corner, emPixels_, length, pitch}, text);
}

void ForEachJobText(const EnvelopePage& page,
                    const std::function<void(const TextItem& item, const QFontMetricsF& metrics)>& visit) {
  // One font for the texts of each height: a new one looks its face up again.
  std::optional<QFontMetricsF> metrics;
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      metrics.reset();
      metrics.emplace(EnvelopeFont(std::abs(HeightToPixels(height->millimetres, kJobDpi)), page.face));
    } else {
      if (!metrics) metrics.emplace(EnvelopeFont(1, page.face));
      visit(std::get<TextItem>(step), *metrics);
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
  texts.SetFace(page.face);
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      const int pixels = HeightToPixels(height->millimetres, resolution.y);
      texts.SetEmPixels(pixels < 0 ? -pixels : pixels);
    } else {
      const auto& item = std::get<TextItem>(step);
      const QPointF corner(MillimetresToPixels(item.x, shift.right, resolution.x, 0),
                           MillimetresToPixels(item.y, shift.down, resolution.y, 0));
      if (item.columnLength > 0) {
        // Rounded as the printer wrapper rounds them.
        texts.DrawDown(corner, MillimetresToPixels(item.columnLength, 0, resolution.y, 0),
                       MillimetresToPixels(item.columnPitch, 0, resolution.x, 0), item.text);
      } else {
        texts.Draw(corner, item.text);
      }
    }
  }
}

}  // namespace quillora
