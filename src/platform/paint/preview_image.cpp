#include "platform/paint/preview_image.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/postal/postal_zones.h"
#include "core/printing/device_units.h"
#include "core/units/length.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/page_painter.h"

namespace quillora {
namespace {

const QColor kOutlineColour(140, 180, 230);
// The post office's zones, faint enough for the texts over them to read.
const QColor kReadingZoneColour(232, 240, 250);
const QColor kBarcodeZoneColour(252, 238, 222);

double Pixels(float mm, int dpi) { return mm * dpi / kExactMmPerInch; }

QRectF PixelRect(const MmRect& rect, int dpi) {
  return {Pixels(rect.left, dpi), Pixels(rect.top, dpi), Pixels(rect.width, dpi), Pixels(rect.height, dpi)};
}

}  // namespace

QSize PreviewSize(const EnvelopePage& page, int dpi) {
  // The sheet in landscape, whole pixels, as the printer's page is.
  return {static_cast<int>(std::ceil(Pixels(Length::Tenths(page.paperLength).millimetres(), dpi))),
          static_cast<int>(std::ceil(Pixels(Length::Tenths(page.paperWidth).millimetres(), dpi)))};
}

QImage RenderPreview(const EnvelopePage& page, int dpi, bool outline, const PrinterCalibration& calibration,
                     PostalCheck postal) {
  EnvelopeFace::Chosen();  // refuses before drawing a page of boxes
  QImage image(PreviewSize(page, dpi), QImage::Format_RGB32);
  if (image.isNull()) throw Exception(Message("The preview is too large to draw"));
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / kExactMmPerInch * 1000)));
  image.setDotsPerMeterY(image.dotsPerMeterX());
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // China Post's zones; an envelope abroad is not sorted by them.
  if (outline && postal == PostalCheck::kOn && page.face != PageFace::kLatin) {
    for (const PostalZone& zone : PostalZonesOf(page.outline.envelope)) {
      painter.fillRect(PixelRect(zone.area, dpi),
                       zone.kind == PostalZone::Kind::Barcode ? kBarcodeZoneColour : kReadingZoneColour);
    }
  }
  // Drawn at the job's resolution, then scaled, or a long line would come out
  // a few pixels short.
  painter.save();
  painter.scale(static_cast<double>(dpi) / kJobDpi, static_cast<double>(dpi) / kJobDpi);
  PaintEnvelopePage(painter, page, {kJobDpi, kJobDpi},
                    {static_cast<float>(calibration.shiftRight), static_cast<float>(calibration.shiftDown)});
  painter.restore();
  if (outline) {
    painter.setPen(QPen(kOutlineColour, std::max(1.0, dpi / 150.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(PixelRect(page.outline.envelope, dpi));
    for (const MmRect& box : page.outline.postcodeBoxes) painter.drawRect(PixelRect(box, dpi));
  }
  painter.end();
  // The job turns its page about the sheet's centre.
  if (calibration.turn) return image.mirrored(true, true);
  return image;
}

std::string PreviewPng(const EnvelopePage& page, const std::string& file, int dpi, bool outline, PostalCheck postal) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!RenderPreview(page, dpi, outline, {}, postal).save(&buffer, "PNG"))
    throw Exception(Message("Cannot make the image %1", {file}));
  return png.toStdString();
}

}  // namespace quillora
