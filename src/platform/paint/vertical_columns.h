#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>

#include "core/envelope/envelope_page.h"
#include "core/text/texts.h"
#include "fonts/vertical_text.h"
#include "platform/paint/page_painter.h"

class QPainter;

namespace quillora {

// Where a column text goes on a device: the top-left corner of the first
// (rightmost) column's cell, one em wide; each further column pitch pixels
// to the left of the last; a column at most length pixels long.
struct ColumnPlace {
  QPointF corner;
  int emPixels = 1;
  double length = 0;
  double pitch = 0;
};

// The place of a column text of the page on its job (kJobDpi), moved by
// shift millimetres, rounded as the printer wrapper rounds it.
ColumnPlace JobColumnPlace(const EnvelopePage& page, const TextItem& item, MmShift shift = {});

// The cells of all the text's pieces, in device pixels.
QRectF ColumnsBounds(const ColumnPlace& place, const Texts& text);

// Each piece of the text as the envelope face sets it there, with its cell
// in device pixels (one em across, its advance down) and its column.
void ForEachColumnPiece(const ColumnPlace& place, const Texts& text,
                        const std::function<void(const ColumnPiece& piece, const QRectF& cell, int column)>& visit);

// Draws the text in columns, each on a white cell, column by column from the
// right and each from the top, so that a PDF's text reads in that order.
void DrawColumns(QPainter& painter, const ColumnPlace& place, const Texts& text);

}  // namespace quillora
