/*
 * Lays out a column text with the vertical face, then either reports each piece's cell or draws
 * it. SetAt decodes the text to code points and sets it into columns no longer than the place's
 * length in font units. It also keeps the scale from font units to device pixels, and ColumnTop
 * moves column c left by c pitches. ForEachColumnPiece and DrawColumns each call SetAt with the
 * same place and text, so the cells measured match the glyphs drawn. JobColumnPlace builds a place
 * from a page's steps at kJobDpi.
 */
#include "platform/paint/vertical_columns.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "core/printing/device_units.h"
#include "platform/paint/vertical_face.h"

namespace quillora {
namespace {

// Goes through UTF-8 and Qt's UCS-4 conversion so that SetInColumns gets one char32_t for each
// code point, with surrogate pairs joined.
std::u32string Decoded(const Texts& text) {
  const std::string utf8 = FromTexts(text);
  const QString decoded = QString::fromStdString(utf8);
  const QList<uint> points = decoded.toUcs4();
  return std::u32string(points.begin(), points.end());
}

struct Set {
  std::vector<Column> columns;
  double scale = 1;  // device pixels per font unit
};

// The scale is em pixels over the face's units per em: with 48 em pixels and 1000 units it is
// 0.048, so a 480-pixel column length allows 10000 font units.
Set SetAt(const ColumnPlace& place, const Texts& text) {
  const VerticalFace& face = VerticalFace::Chosen();
  const double scale = static_cast<double>(place.emPixels) / face.Metrics().UnitsPerEm();
  return {
      SetInColumns(Decoded(text), face.Map(), face.Forms(), face.Metrics(), static_cast<float>(place.length / scale)),
      scale};
}

// The x of the column's centre line is half an em right of the corner, less one pitch per column:
// with corner x 1000, em 40 and pitch 60, column 0 centres at 1020 and column 2 at 900.
QPointF ColumnTop(const ColumnPlace& place, int column) {
  return {place.corner.x() + place.emPixels / 2.0 - column * place.pitch, place.corner.y()};
}

}  // namespace

ColumnPlace JobColumnPlace(const EnvelopePage& page, const TextItem& item, MmShift shift) {
  float height = 0;
  // The height in force is the last FontHeight step before item. Item is matched by address, so it
  // must be an element of page.steps. With no such step the height stays 0.
  for (const PageStep& step : page.steps) {
    if (const auto* h = std::get_if<FontHeight>(&step)) height = h->millimetres;
    if (std::get_if<TextItem>(&step) == &item) break;
  }
  // Only the size counts, so the sign is dropped, and below the em is kept at one pixel or more.
  const int em = std::abs(HeightToPixels(height, kJobDpi));
  return {QPointF(MillimetresToPixels(item.x, shift.right, kJobDpi, 0),
                  MillimetresToPixels(item.y, shift.down, kJobDpi, 0)),
          std::max(1, em), static_cast<double>(MillimetresToPixels(item.columnLength, 0, kJobDpi, 0)),
          static_cast<double>(MillimetresToPixels(item.columnPitch, 0, kJobDpi, 0))};
}

QRectF ColumnsBounds(const ColumnPlace& place, const Texts& text) {
  // Union of every piece's cell; a text with no pieces leaves a null rectangle.
  QRectF bounds;
  ForEachColumnPiece(place, text, [&](const ColumnPiece&, const QRectF& cell, int) { bounds |= cell; });
  return bounds;
}

void ForEachColumnPiece(const ColumnPlace& place, const Texts& text,
                        const std::function<void(const ColumnPiece& piece, const QRectF& cell, int column)>& visit) {
  const Set set = SetAt(place, text);
  for (std::size_t c = 0; c < set.columns.size(); ++c) {
    const QPointF top = ColumnTop(place, static_cast<int>(c));
    for (const ColumnPiece& piece : set.columns[c].pieces) {
      // The cell is one em wide and centred on the column's line. It starts piece.top font units
      // below the column top and is advance units long, both scaled to pixels.
      visit(piece,
            QRectF(top.x() - place.emPixels / 2.0, top.y() + piece.top * set.scale, place.emPixels,
                   piece.advance * set.scale),
            static_cast<int>(c));
    }
  }
}

void DrawColumns(QPainter& painter, const ColumnPlace& place, const Texts& text) {
  const VerticalFace& face = VerticalFace::Chosen();
  const Set set = SetAt(place, text);
  // The copies at this size, made as a piece first needs one.
  std::vector<QRawFont> fonts(face.Copies());
  const auto fontOf = [&](std::size_t copy) -> const QRawFont& {
    if (!fonts[copy].isValid()) fonts[copy] = face.At(place.emPixels, copy);
    return fonts[copy];
  };
  const double s = set.scale;
  // The em box centre in pixels, used to put a turned piece's em box centre on the column's centre
  // line.
  const double centre = face.Metrics().EmBoxCentre() * s;
  for (std::size_t c = 0; c < set.columns.size(); ++c) {
    const Column& column = set.columns[c];
    const QPointF top = ColumnTop(place, static_cast<int>(c));
    // Every column's white cell is filled before any glyph is drawn, so no fill can cover glyphs
    // already drawn in a neighbouring column.
    painter.fillRect(QRectF(top.x() - place.emPixels / 2.0, top.y(), place.emPixels, column.length * s), Qt::white);
  }
  painter.setPen(Qt::black);
  for (std::size_t c = 0; c < set.columns.size(); ++c) {
    const QPointF top = ColumnTop(place, static_cast<int>(c));
    for (const ColumnPiece& piece : set.columns[c].pieces) {
      // Saved and restored around each piece so that one piece's translate, rotate or scale never
      // carries into the next.
      painter.save();
      if (piece.turn == Turn::kTurned) {
        // A quarter clockwise, the em box's centre on the column's.
        painter.translate(top.x() - centre, top.y() + piece.top * s);
        painter.rotate(90);
      } else {
        painter.translate(top);
        // The origin is on the column's centre line, so a squeeze narrows the piece about that
        // line.
        if (piece.squeeze != 1) painter.scale(piece.squeeze, 1);
      }
      // One run for each stretch of glyphs from one copy, in the order typed,
      // so that the PDF reads them in that order.
      const auto copyOf = [&](std::size_t g) {
        // A glyph past the end of piece.text is looked up as character 0, which normally sends it
        // to copy 0.
        return face.CopyOf(g < piece.text.size() ? piece.text[g] : 0, piece.glyphs[g].glyph);
      };
      for (std::size_t g = 0; g < piece.glyphs.size();) {
        const std::size_t copy = copyOf(g);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (; g < piece.glyphs.size() && copyOf(g) == copy; ++g) {
          const PlacedGlyph& glyph = piece.glyphs[g];
          glyphs.push_back(glyph.glyph);
          // A turned piece's origin already sits at its own top, so only x moves along it; an
          // upright piece is positioned from the column top.
          positions.push_back(piece.turn == Turn::kTurned ? QPointF(glyph.x * s, 0)
                                                          : QPointF(glyph.x * s, (piece.top + glyph.y) * s));
        }
        QGlyphRun run;
        run.setRawFont(fontOf(copy));
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
      }
      painter.restore();
    }
  }
}

}  // namespace quillora
