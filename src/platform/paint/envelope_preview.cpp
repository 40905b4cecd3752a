/*
 * Builds what the envelope preview shows. PreviewEnvelope lays the fields out with LayOutWritten
 * and stops at a refusal message when the layout refuses or CheckCalibration reports a problem.
 * Otherwise it hands the page to MarkPage. MarkPage gathers CheckPage's warnings, one margin mark
 * per field from the MarginWatch, and a note when the printer turns the page. Each mark is placed
 * on its field's cell from TextCells, which measures through ForEachJobText at kJobDpi with the
 * calibration shift applied, so the boxes fit the texts as they are painted.
 */
#include "platform/paint/envelope_preview.h"

#include <QFontMetricsF>
#include <cstdlib>
#include <map>
#include <variant>

#include "core/base/build_info.h"
#include "core/envelope/envelope_layout.h"
#include "core/printing/device_units.h"
#include "core/printing/print_command.h"
#include "core/text/number_format.h"
#include "platform/paint/page_check.h"
#include "platform/paint/page_painter.h"
#include "platform/paint/vertical_columns.h"
#include "platform/paint/warning_text.h"

namespace quillora {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// One digit after the point, the form the margin mark shows.
QString Mm(double value) { return QString::fromStdString(FormatMillimetres(value, 1)); }

// A field's Chinese name; the notice line has none.
QString ItemName(std::string_view field) {
  // An empty field key is the notice line, which has no entry in the field table.
  if (field.empty()) return QString::fromUtf8("提示行");
  const FieldKey* key = FindItemField(field);
  // An unknown field key is shown as the key itself rather than as nothing.
  return key ? Utf8(key->name) : Utf8(field);
}

QString EdgeName(MarginHit::Edge edge) {
  switch (edge) {
    case MarginHit::Edge::kLeft: return QString::fromUtf8("左");
    case MarginHit::Edge::kTop: return QString::fromUtf8("上");
    case MarginHit::Edge::kRight: return QString::fromUtf8("右");
    case MarginHit::Edge::kBottom: return QString::fromUtf8("下");
  }
  // Reached only for a value outside the four edges; gives an empty name.
  return {};
}

// Each text's cell where the job draws it, in millimetres, by its field:
// the metrics of the face at the job's em size, as the page painter has it.
std::map<std::string_view, MmRect> TextCells(const EnvelopePage& page, const MmShift& shift) {
  std::map<std::string_view, MmRect> cells;
  ForEachJobText(page, [&](const TextItem& item, const QFontMetricsF& metrics) {
    const QPointF corner(MillimetresToPixels(item.x, shift.right, kJobDpi, 0),
                         MillimetresToPixels(item.y, shift.down, kJobDpi, 0));
    // A column item's cell is the bounds of all its columns. Any other item's cell is the white
    // cell: its advance across by ascent plus descent down.
    const QRectF cell = item.columnLength > 0 ? ColumnsBounds(JobColumnPlace(page, item, shift), item.text)
                                              : TextCell(metrics, corner, QString::fromStdString(FromTexts(item.text)));
    // At 1200 dpi, 25.4 / 1200 ≈ 0.0212 mm per pixel, so a cell 1200 pixels wide is 25.4 mm.
    constexpr double kMmPerPixel = kExactMmPerInch / kJobDpi;
    const MmRect mm{static_cast<float>(cell.left() * kMmPerPixel), static_cast<float>(cell.top() * kMmPerPixel),
                    static_cast<float>(cell.width() * kMmPerPixel), static_cast<float>(cell.height() * kMmPerPixel)};
    // The postcode's characters make one mark across all of them.
    const auto [known, added] = cells.emplace(item.field, mm);
    // The same field met again grows its cell to the union. For example, a cell at left 10 width 5
    // and a new one at left 16 width 5 become left 10 width 11.
    if (!added) {
      MmRect& r = known->second;
      const float right = std::max(r.left + r.width, mm.left + mm.width);
      const float bottom = std::max(r.top + r.height, mm.top + mm.height);
      r.left = std::min(r.left, mm.left);
      r.top = std::min(r.top, mm.top);
      r.width = right - r.left;
      r.height = bottom - r.top;
    }
  });
  return cells;
}

}  // namespace

std::vector<PreviewMark> MarkPage(const EnvelopePage& page, const PrinterCalibration& calibration,
                                  const std::optional<MarginWatch>& margins, PostalCheck postal) {
  const MmShift shift{static_cast<float>(calibration.shiftRight), static_cast<float>(calibration.shiftDown)};
  const std::map<std::string_view, MmRect> cells = TextCells(page, shift);
  std::vector<PreviewMark> marks;
  // A field that drew no text yields no place, and its mark then applies to the whole envelope.
  const auto cellOf = [&cells](std::string_view field) -> std::optional<MmRect> {
    const auto found = cells.find(field);
    if (found == cells.end()) return std::nullopt;
    return found->second;
  };
  // Measured where the layout puts them: the envelope moves with the shift.
  for (const ItemWarning& warning : CheckPage(page, postal))
    marks.push_back({cellOf(warning.field), Utf8(DescribeWarning(warning, ItemNaming::kByLabel))});
  // Margin marks only when the printer's margins are known.
  if (margins) {
    // A field's first hit is the only one marked, so the six postcode characters give one mark.
    // operator[] adds false for a field not yet seen.
    std::map<std::string_view, bool> warned;
    for (const PageStep& step : page.steps) {
      const auto* item = std::get_if<TextItem>(&step);
      if (!item || warned[item->field]) continue;
      // Only the text's top-left corner, shifted, is tested against the margins, not its far
      // edges.
      const auto hit = margins->Find(item->x + shift.right, item->y + shift.down);
      if (!hit) continue;
      warned[item->field] = true;
      marks.push_back({cellOf(item->field), QString::fromUtf8("%1：在打印机不能打印的%2边距（%3 毫米）内")
                                                .arg(ItemName(item->field), EdgeName(hit->edge), Mm(hit->margin))});
    }
  }
  // The turn concerns the whole sheet, so this mark has no place.
  if (calibration.turn) marks.push_back({std::nullopt, QString::fromUtf8("这台打印机的页面转180度打印")});
  return marks;
}

EnvelopePreview PreviewEnvelope(const EnvelopeFields& fields, const PrinterCalibration& calibration,
                                const MarginLookup& margins, NoticeLine notice, PostalCheck postal,
                                std::string_view nameWord, Addressing addressing, Writing writing) {
  EnvelopePreview preview;
  // Set before either early return, so a refused preview still says whether zones are shaded.
  preview.postal = postal;
  auto layout = LayOutWritten(writing, addressing, fields, kWebAddress, notice, nameWord);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    // Refused: page stays empty and no marks are made.
    preview.refusal = QString::fromStdString(FromTexts(refusal->message));
    return preview;
  }
  EnvelopePage& page = std::get<EnvelopePage>(layout);
  // Any calibration problem replaces the marks with the calibration prompt.
  if (CheckCalibration(page, calibration)) {
    preview.refusal = QString::fromStdString(FromTexts(CalibrationPrompt()));
    return preview;
  }
  // An empty lookup, or one that finds nothing, gives no margin marks.
  preview.marks = MarkPage(page, calibration, margins ? margins(page) : std::nullopt, postal);
  // Moved only after MarkPage, which reads the page by reference.
  preview.page = std::move(page);
  return preview;
}

}  // namespace quillora
