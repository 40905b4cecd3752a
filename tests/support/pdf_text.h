#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillora::test {

// A word as pdftotext -bbox finds it: its box in points from the top-left
// corner of the page. The box runs from the font's ascent above the
// baseline to its descent below, and from the first glyph's origin.
struct PdfWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;  // UTF-8
};

struct PdfPage {
  double width = 0, height = 0;  // points, the page as shown
  std::vector<PdfWord> words;
};

// The pages of a PDF file with their words; throws std::runtime_error when
// pdftotext fails.
std::vector<PdfPage> ReadPdfText(const std::filesystem::path& pdf);

// The text of a PDF file in the order it was drawn (pdftotext -raw), as a
// reader that follows the page's content finds it; throws
// std::runtime_error when pdftotext fails.
std::string ReadPdfTextInDrawingOrder(const std::filesystem::path& pdf);

// The first page's media box as pdfinfo -box gives it: left, bottom, right,
// top in points; throws std::runtime_error when pdfinfo fails.
std::vector<double> PdfMediaBox(const std::filesystem::path& pdf);

}  // namespace quillora::test
