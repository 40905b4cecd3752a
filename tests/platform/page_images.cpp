#include "page_images.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "support/run_command.h"

namespace quillora::test {
namespace {

void SetResolution(QImage& image, double dpiX, double dpiY) {
  image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
}

QImage ReadPng(const std::filesystem::path& png, int dpi) {
  QImage image(QString::fromStdString(png.string()));
  if (!image.isNull()) SetResolution(image, dpi, dpi);
  return image;
}

QImage ReadPwgRaster(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return {};
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  cups_page_header2_t header;
  QImage image;
  if (raster && cupsRasterReadHeader2(raster, &header)) {
    const unsigned bits = header.cupsBitsPerPixel;
    const bool white0 = header.cupsColorSpace == CUPS_CSPACE_K;  // ink counted up from 0
    image = QImage(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight), QImage::Format_Grayscale8);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned y = 0; y < header.cupsHeight && !image.isNull(); ++y) {
      if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
        image = {};
        break;
      }
      uchar* out = image.scanLine(static_cast<int>(y));
      for (unsigned x = 0; x < header.cupsWidth; ++x) {
        int grey = 255;
        if (bits == 1) {
          grey = (line[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        } else if (bits == 8) {
          grey = white0 ? 255 - line[x] : line[x];
        } else if (bits == 24) {
          grey = (line[3 * x] + line[3 * x + 1] + line[3 * x + 2]) / 3;
        }
        out[x] = static_cast<uchar>(grey);
      }
    }
    if (!image.isNull()) SetResolution(image, header.HWResolution[0], header.HWResolution[1]);
  }
  if (raster) cupsRasterClose(raster);
  ::close(fd);
  return image;
}

}  // namespace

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
    return static_cast<int>(sums.rend() - std::find_if(sums.rbegin(), sums.rend(), inked)) - 1;
  };
  if (first(rows) == inside.height()) return {};
  return QRect(QPoint(inside.left() + first(columns), inside.top() + first(rows)),
               QPoint(inside.left() + last(columns), inside.top() + last(rows)));
}

QImage Rasterise(const std::filesystem::path& pdf, int dpi) {
  const auto prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
  const auto result = test::RunCommand(
      {"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", pdf.string(), prefix.string()}, true);
  if (result.exitCode != 0) ADD_FAILURE() << "pdftoppm: " << result.output;
  return ReadPng(prefix.string() + ".png", dpi);
}

QImage DevicePage(const std::filesystem::path& output, int dpi) {
  char magic[4] = {};
  std::ifstream(output, std::ios::binary).read(magic, sizeof magic);
  if (std::string_view(magic, 4) == "RaS2") {
    QImage image = ReadPwgRaster(output);
    if (image.isNull()) ADD_FAILURE() << "cannot read the raster " << output;
    return image;
  }
  const auto png = output.string() + ".png";
  const auto result =
      test::RunCommand({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFirstPage=1", "-dLastPage=1",
                        "-sDEVICE=pnggray", "-r" + std::to_string(dpi), "-sOutputFile=" + png, output.string()},
                       true);
  if (result.exitCode != 0) ADD_FAILURE() << "gs: " << result.output;
  return ReadPng(png, dpi);
}

}  // namespace quillora::test
