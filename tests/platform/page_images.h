#pragma once

#include <QImage>
#include <QRect>
#include <filesystem>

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

}  // namespace quillora::test
