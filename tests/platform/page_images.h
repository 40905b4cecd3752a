#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <filesystem>
#include <optional>

namespace quillora::test {

// The box of the rows and columns of region that hold at least two pixels'
// worth of ink; empty when there are none. Rasterisers differ in the faint
// edge pixels of thin strokes, not in where the strokes lie.
QRect InkIn(const QImage& image, const QRect& region);

// The first page of a PDF file in grey at dpi.
QImage Rasterise(const std::filesystem::path& pdf, int dpi);

// The first page that a driver made for its device, in grey, with its
// resolution set: PostScript through Ghostscript at dpi, PWG or CUPS raster
// at its own resolution. A null image, and a test failure, when it cannot be read.
QImage DevicePage(const std::filesystem::path& output, int dpi);

// What a driver's page should be: the medium, portrait, with the job's
// landscape page turned a quarter counter-clockwise onto it (clockwise when
// the page is turned upside down as well), at scale 1.
struct DeviceExpectation {
  QSizeF medium{};  // millimetres
  bool turned = false;
  // How far every word is moved, in millimetres on the document's page.
  QPointF shift{};
  // Where the printer prints, in millimetres on the device's page: a word
  // outside it may be cut, and must then have been warned of.
  std::optional<QRectF> printable{};
  bool warned = false;
  int dpi = 600;  // of the document's page as compared
};

// Every word of document starts on device where the expectation puts it,
// measured from the medium's edges, within 0.3 mm. Only where a word starts
// counts: a driver's font may run a little longer than the document's.
void ExpectDevicePage(const std::filesystem::path& document, const QImage& device, const DeviceExpectation& expected);

}  // namespace quillora::test
