// The floor that floor_bench.sh measures quillora-print against: a bare Qt
// program that draws given texts in one installed family to a PDF file
// through QPrinter, as any Qt program would, and nothing else. Not a test.
//
//   bare_print FAMILY TEXTS OUTPUT.pdf
//
// TEXTS has a line per step, UTF-8:
//   page WIDTH HEIGHT   a new landscape page, the sheet as fed in millimetres
//   em PIXELS           the em height of the texts that follow
//   text X Y TEXT       a text with the top-left corner of its cell at X, Y
// in pixels of QPrinter's high resolution.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bare_print FAMILY TEXTS OUTPUT.pdf\n");
    return 2;
  }
  // Headless, as quillora-print is.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "bare_print: cannot read %s\n", argv[2]);
    return 1;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(argv[3]));
  printer.setFullPage(true);
  QPainter painter;
  QFont font(QString::fromUtf8(argv[1]));
  font.setHintingPreference(QFont::PreferNoHinting);
  qreal ascent = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string step;
    words >> step;
    if (step == "page") {
      double width = 0, height = 0;
      words >> width >> height;
      const QPageSize sheet(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
      if (!painter.isActive()) {
        printer.setPageSize(sheet);
        printer.setPageOrientation(QPageLayout::Landscape);
        if (!painter.begin(&printer)) {
          std::fprintf(stderr, "bare_print: cannot write %s\n", argv[3]);
          return 1;
        }
      } else {
        printer.setPageSize(sheet);
        printer.newPage();
      }
    } else if (step == "em") {
      int pixels = 1;
      words >> pixels;
      font.setPixelSize(pixels);
      painter.setFont(font);
      ascent = QFontMetricsF(font, &printer).ascent();
    } else if (step == "text") {
      double x = 0, y = 0;
      words >> x >> y;
      words.get();
      std::string text;
      std::getline(words, text);
      painter.drawText(QPointF(x, y + ascent), QString::fromUtf8(text));
    }
  }
  if (!painter.end()) {
    std::fprintf(stderr, "bare_print: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
