/*
 * Test helpers that turn a print path's output into greyscale QImages with their resolution
 * recorded, and compare where ink lies. DevicePage reads the file's first four bytes: CUPS or PWG
 * raster is decoded by ReadPwgRaster, and anything else is rendered with Ghostscript. Rasterise
 * renders a PDF with pdftoppm. InkIn finds the bounding box of ink in a region. ExpectDevicePage
 * uses InkIn to place each word of a document, located through ReadPdfText, on the device's page
 * after a quarter turn, a shift and a change of resolution, and compares the two positions.
 */
#include "page_images.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "support/pdf_text.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

// Qt keeps resolution in dots per metre: 600 dpi / 0.0254 is 23622.05, stored as 23622.
void SetResolution(QImage& image, double dpiX, double dpiY) {
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
}

QImage ReadPng(const std::filesystem::path& png, int dpi) {
  QImage image(QString::fromStdString(png.string()));
  // A missing or unreadable PNG comes back as a null image with no resolution set.
  if (!image.isNull()) SetResolution(image, dpi, dpi);
  return image;
}

QImage ReadPwgRaster(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  // An unopenable file gives a null image; an opened one is closed at the end whatever happens.
  if (fd < 0) return {};
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  cups_page_header2_t header;
  QImage image;
  if (raster && cupsRasterReadHeader2(raster, &header)) {
    const unsigned bits = header.cupsBitsPerPixel;
    // With K, a set bit or a higher value means ink. For 1-bit, a set bit gives 0 (black) under K,
    // and 255 (white) under colour spaces where 1 is white.
    const bool white0 = header.cupsColorSpace == CUPS_CSPACE_K;  // ink counted up from 0
    image = QImage(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight), QImage::Format_Grayscale8);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned y = 0; y < header.cupsHeight && !image.isNull(); ++y) {
      // A short read nulls the image, which also ends the row loop.
      if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
        image = {};
        break;
      }
      uchar* out = image.scanLine(static_cast<int>(y));
      for (unsigned x = 0; x < header.cupsWidth; ++x) {
        int grey = 255;
        // Bit depths other than 1, 8, 24 and 32 leave the pixel white.
        if (bits == 1) {
          const bool set = (line[x / 8] >> (7 - x % 8)) & 1;
          grey = set == white0 ? 0 : 255;
        } else if (bits == 8) {
          grey = white0 ? 255 - line[x] : line[x];
        } else if (bits == 24) {
          grey = (line[3 * x] + line[3 * x + 1] + line[3 * x + 2]) / 3;
        } else if (bits == 32) {
          const unsigned char* p = &line[4 * x];
          // RGBW carries black in its white channel; CMYK counts ink up.
          grey = header.cupsColorSpace == CUPS_CSPACE_RGBW ? std::min((p[0] + p[1] + p[2]) / 3, static_cast<int>(p[3]))
                                                           : 255 - std::min(255, std::max({p[0], p[1], p[2]}) + p[3]);
        }
        out[x] = static_cast<uchar>(grey);
      }
    }
    // A driver's CUPS raster may hold only the imageable area; it is put
    // back on the whole page, where it lies there.
    const double dotsX = header.HWResolution[0] / 72.0, dotsY = header.HWResolution[1] / 72.0;
    // In points, as fractions where the raster has them.
    const bool exact = header.cupsPageSize[0] > 0;
    // The fractional cupsPageSize is used when set, the whole-point PageSize otherwise.
    const double pageSize[2] = {exact ? header.cupsPageSize[0] : header.PageSize[0],
                                exact ? header.cupsPageSize[1] : header.PageSize[1]};
    const double left = exact ? header.cupsImagingBBox[0] : header.ImagingBoundingBox[0];
    // Bounding-box y counts up from the page's bottom, so the imageable top is page height minus
    // its upper y.
    const double top = pageSize[1] - (exact ? header.cupsImagingBBox[3] : header.ImagingBoundingBox[3]);
    // A 220 mm page (623.6 pt) at 600 dpi: 623.6 × 8.33 gives 5197 rows.
    const int pageWidth = static_cast<int>(std::lround(pageSize[0] * dotsX));
    const int pageHeight = static_cast<int>(std::lround(pageSize[1] * dotsY));
    // A PWG raster's page size is in whole points, its width in dots of the
    // exact size: narrower by less than a point is the whole page.
    const double right = exact ? header.cupsImagingBBox[2] : header.ImagingBoundingBox[2];
    // Padding only when the raster is narrower than the page by more than a point's worth of dots:
    // at 600 dpi that is ceil(8.33), 9 dots.
    if (!image.isNull() && pageSize[0] > 0 && right > left && image.width() < pageWidth - std::ceil(dotsX)) {
      QImage page(pageWidth, pageHeight, QImage::Format_Grayscale8);
      page.fill(255);
      const int x = static_cast<int>(std::lround(left * dotsX)), y0 = static_cast<int>(std::lround(top * dotsY));
      // Rows that would fall below the page are dropped, and each row is clipped at the page's
      // right edge.
      for (int y = 0; y < image.height() && y0 + y < pageHeight; ++y) {
        const int width = std::min(image.width(), pageWidth - x);
        std::copy_n(image.constScanLine(y), width, page.scanLine(y0 + y) + x);
      }
      image = page;
    }
    // The resolution follows the header's per-axis HWResolution, not the dpi asked for.
    if (!image.isNull()) SetResolution(image, header.HWResolution[0], header.HWResolution[1]);
  }
  if (raster) cupsRasterClose(raster);
  ::close(fd);
  return image;
}

}  // namespace

// Sums darkness (255 minus grey) per row and per column of the region, clipped to the image. A row
// or column counts as inked only at 510 or more, two fully black pixels' worth, so a lone speck is
// ignored. The result spans the first and last inked row and column; if no row is inked, the
// result is an empty QRect.
QRect InkIn(const QImage& image, const QRect& region) {
  const QRect inside = region & image.rect();
  std::vector<int> rows(static_cast<std::size_t>(inside.height())), columns(static_cast<std::size_t>(inside.width()));
  for (int y = 0; y < inside.height(); ++y) {
    for (int x = 0; x < inside.width(); ++x) {
      const int ink = 255 - qGray(image.pixel(inside.left() + x, inside.top() + y));
      rows[static_cast<std::size_t>(y)] += ink;
      columns[static_cast<std::size_t>(x)] += ink;
    }
  }
  const auto inked = [](int sum) { return sum >= 2 * 255; };
  const auto first = [&](const std::vector<int>& sums) {
    return static_cast<int>(std::find_if(sums.begin(), sums.end(), inked) - sums.begin());
  };
  const auto last = [&](const std::vector<int>& sums) {
    // The distance from rend to the last match, minus one, is that match's index from the front.
    return static_cast<int>(sums.rend() - std::find_if(sums.rbegin(), sums.rend(), inked)) - 1;
  };
  if (first(rows) == inside.height()) return {};
  return QRect(QPoint(inside.left() + first(columns), inside.top() + first(rows)),
               QPoint(inside.left() + last(columns), inside.top() + last(rows)));
}

// With -singlefile, pdftoppm writes prefix.png beside the PDF. A failure is recorded, but the read
// is still tried and yields a null image.
QImage Rasterise(const std::filesystem::path& pdf, int dpi) {
  const auto prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
  const auto result = test::RunCommand(
      {"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", pdf.string(), prefix.string()}, true);
  if (result.exitCode != 0) ADD_FAILURE() << "pdftoppm: " << result.output;
  return ReadPng(prefix.string() + ".png", dpi);
}

// "RaS" at the start covers PWG and CUPS raster in native order; "SaR" at the end covers
// byte-swapped CUPS raster.
QImage DevicePage(const std::filesystem::path& output, int dpi) {
  char magic[4] = {};
  std::ifstream(output, std::ios::binary).read(magic, sizeof magic);
  // PWG raster, or CUPS raster of any version in either byte order.
  const std::string_view kind(magic, 4);
  if (kind.starts_with("RaS") || kind.ends_with("SaR")) {
    QImage image = ReadPwgRaster(output);
    if (image.isNull()) ADD_FAILURE() << "cannot read the raster " << output;
    return image;
  }
  // Only the first page is rendered, to the output's own path with ".png" appended.
  const auto png = output.string() + ".png";
  const auto result =
      test::RunCommand({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFirstPage=1", "-dLastPage=1",
                        "-sDEVICE=pnggray", "-r" + std::to_string(dpi), "-sOutputFile=" + png, output.string()},
                       true);
  if (result.exitCode != 0) ADD_FAILURE() << "gs: " << result.output;
  return ReadPng(png, dpi);
}

// Checks that the device page matches expected.medium within half a millimetre, and renders the
// document itself at expected.dpi. The render is turned by 90 or -90 degrees, depending on
// expected.turned. For each word, the ink on the device and in the render are mapped back onto the
// document's page, and their left and top must agree within 0.3 mm once expected.shift is added.
void ExpectDevicePage(const std::filesystem::path& document, const QImage& device, const DeviceExpectation& expected) {
  constexpr double kTolerance = 0.3;  // mm
  constexpr double kMmPerInch = 25.4;
  ASSERT_FALSE(device.isNull());
  EXPECT_NEAR(device.width() * 1000.0 / device.dotsPerMeterX(), expected.medium.width(), 0.5);
  EXPECT_NEAR(device.height() * 1000.0 / device.dotsPerMeterY(), expected.medium.height(), 0.5);

  // Drawn by the same rasteriser as most devices' pages, as far as may be.
  const int dpi = expected.dpi;
  const QImage sent = DevicePage(document, dpi);
  ASSERT_FALSE(sent.isNull());
  // trueMatrix adds the translation that keeps the turned image at non-negative coordinates, so
  // turn maps boxes into the image that transformed returns.
  const QTransform turn =
      QImage::trueMatrix(QTransform().rotate(expected.turned ? 90 : -90), sent.width(), sent.height());
  const QTransform back = turn.inverted();
  const QImage turned = sent.transformed(turn);
  // Scales rendered pixels to device pixels by the ratio of their dots per metre, per axis.
  const QTransform toDevice = QTransform::fromScale(device.dotsPerMeterX() / (dpi / kMmPerInch * 1000),
                                                    device.dotsPerMeterY() / (dpi / kMmPerInch * 1000));
  const double mmPerPixel = kMmPerInch / dpi;
  const QPoint moved(static_cast<int>(std::lround(expected.shift.x() / mmPerPixel)),
                     static_cast<int>(std::lround(expected.shift.y() / mmPerPixel)));
  const auto area = [](const QRect& rect) { return QRectF(rect.x(), rect.y(), rect.width(), rect.height()); };
  const auto pages = ReadPdfText(document);
  ASSERT_FALSE(pages.empty());
  // At least ten words, so the comparison spans more than a stray mark.
  ASSERT_GE(pages[0].words.size(), 10u);
  for (const PdfWord& word : pages[0].words) {
    SCOPED_TRACE(word.text);
    const double pixelsPerPoint = dpi / 72.0;
    // A margin of dpi/100 pixels around each word box: 6 pixels, about 0.25 mm, at 600 dpi.
    const int room = dpi / 100;
    const QRect box(QPoint(static_cast<int>(word.xMin * pixelsPerPoint) - room,
                           static_cast<int>(word.yMin * pixelsPerPoint) - room),
                    QPoint(static_cast<int>(word.xMax * pixelsPerPoint) + room,
                           static_cast<int>(word.yMax * pixelsPerPoint) + room));
    const QRect want = InkIn(turned, turn.mapRect(box));
    ASSERT_FALSE(want.isEmpty());
    // Where the word's ink should lie on the device, in millimetres.
    const QPointF turnedShift = turn.map(QPointF(moved)) - turn.map(QPointF(0, 0));
    const QRectF wantOnDevice =
        QTransform::fromScale(mmPerPixel, mmPerPixel).mapRect(area(want).translated(turnedShift));
    // Ink expected outside the printable area is not compared; it is allowed only when
    // expected.warned is set.
    if (expected.printable && !expected.printable->contains(wantOnDevice)) {
      EXPECT_TRUE(expected.warned) << "ink in the printer's margins, unnamed";
      continue;
    }
    // The word's box is shifted on the page, turned, and scaled to device pixels before ink is
    // searched there.
    const QRect found = InkIn(device, toDevice.mapRect(turn.mapRect(box.translated(moved))));
    ASSERT_FALSE(found.isEmpty()) << "no ink where the word belongs";
    // Both back on the document's page.
    const QRectF wantOnPage = back.mapRect(area(want));
    // The found ink is undone from device pixels, then unturned, so both rectangles are in
    // rendered page pixels.
    const QRectF foundOnPage = back.mapRect(toDevice.inverted().mapRect(area(found)));
    EXPECT_NEAR(foundOnPage.left() * mmPerPixel, wantOnPage.left() * mmPerPixel + expected.shift.x(), kTolerance);
    EXPECT_NEAR(foundOnPage.top() * mmPerPixel, wantOnPage.top() * mmPerPixel + expected.shift.y(), kTolerance);
  }
}

}  // namespace quillora::test
