#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <variant>

#include "core/envelope/vertical_layout.h"
#include "core/printing/print_command.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/page_painter.h"
#include "platform/paint/preview_image.h"
#include "platform/paint/vertical_columns.h"
#include "platform/paint/vertical_face.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"

namespace quillora {
namespace {

using test::PdfPage;
using test::PdfWord;

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kMmPerJobPixel = 25.4 / kJobDpi;
constexpr double kTolerance = 0.3;  // mm

// An envelope with what columns must get right: punctuation with vertical
// forms, digits side by side and turned, a Latin word, an address long
// enough for two columns, and characters that only later copies of the face
// reach, for another character shares their glyph (an Extension A
// ideograph, compatibility ideographs, the radical ⼤, the full-width tilde).
EnvelopeFields VerticalEnvelope() {
  EnvelopeFields f = test::StandardEnvelope();
  f.Addr1 = ToTexts("北京市海淀区中关村大街27号院3号楼，“科技园”东门（北侧）Tower 2024室收发室转");
  f.Name1 = ToTexts("张三");
  f.Addr2 = ToTexts("上海市浦东新区世纪大道100号\u39B3\uF915\uF98A\u2F24\u2013");
  f.Name2 = ToTexts("李四");
  return f;
}

EnvelopePage VerticalPage(const EnvelopeFields& fields) {
  auto layout = LayOutVerticalEnvelope(fields);
  EXPECT_TRUE(std::holds_alternative<EnvelopePage>(layout));
  return std::get<EnvelopePage>(std::move(layout));
}

// A piece as the job draws it, in millimetres on the page.
struct Expected {
  ColumnPiece piece;
  QRectF cell;
  int emPixels;
};

std::vector<Expected> ExpectedPieces(const EnvelopePage& page) {
  std::vector<Expected> pieces;
  for (const PageStep& step : page.steps) {
    const auto* item = std::get_if<TextItem>(&step);
    if (!item || item->columnLength <= 0) continue;
    const ColumnPlace place = JobColumnPlace(page, *item);
    ForEachColumnPiece(place, item->text, [&](const ColumnPiece& piece, const QRectF& cell, int) {
      pieces.push_back({piece,
                        QRectF(cell.left() * kMmPerJobPixel, cell.top() * kMmPerJobPixel, cell.width() * kMmPerJobPixel,
                               cell.height() * kMmPerJobPixel),
                        place.emPixels});
    });
  }
  return pieces;
}

QString Utf16(const std::u32string& text) {
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The texts of the page's columns in reading order, without blanks.
QString ReadingOrder(const EnvelopePage& page) {
  QString text;
  for (const Expected& e : ExpectedPieces(page)) text += Utf16(e.piece.text);
  return text.remove(QRegularExpression("\\s", QRegularExpression::UseUnicodePropertiesOption));
}

class VerticalEnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(temp);
    if (const char* old = std::getenv("TMPDIR")) savedTemp = old;
    setenv("TMPDIR", temp.c_str(), 1);
    cups.AddQueue("envelopes");
    cups.SetDefault("envelopes");
    Install({});
  }
  void TearDown() override {
    SetPrinterFactory(nullptr);
    if (savedTemp) {
      setenv("TMPDIR", savedTemp->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  static void Install(const QtPrinterOptions& options) {
    SetPrinterFactory([options] { return std::make_unique<QtPrinter>(options); });
  }

  test::PrivateCups cups;
  const std::filesystem::path temp = cups.Folder() / "tmp";
  std::optional<std::string> savedTemp;
};

// Each column's characters where the layout and the face put them on the
// document the queue received, and its text in reading order: column by
// column from the right, each from the top, the vertical forms read back as
// the characters typed.
TEST_F(VerticalEnvelopeTest, ColumnsPrintInPlaceAndReadBackInOrder) {
  const EnvelopePage page = VerticalPage(VerticalEnvelope());
  ASSERT_FALSE(PrintEnvelopes({page}));
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto document = cups.SpooledDocument(jobs[0].id);

  const std::vector<double> box = test::PdfMediaBox(document);
  EXPECT_NEAR((box[2] - box[0]) * kMmPerPoint, 110, 0.005);
  EXPECT_NEAR((box[3] - box[1]) * kMmPerPoint, 220, 0.005);

  QString read = QString::fromStdString(test::ReadPdfTextInDrawingOrder(document));
  read.remove(QRegularExpression("\\s", QRegularExpression::UseUnicodePropertiesOption));
  // The postcodes across, then the columns.
  EXPECT_EQ(read.toStdString(), ("100080" + ReadingOrder(page) + "200120").toStdString());

  const auto pages = test::ReadPdfText(document);
  ASSERT_EQ(pages.size(), 1u);
  int upright = 0, turned = 0;
  for (const Expected& e : ExpectedPieces(page)) {
    const QString text = Utf16(e.piece.text).trimmed();
    SCOPED_TRACE(text.toStdString());
    const PdfWord* nearest = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (const PdfWord& word : pages[0].words) {
      if (QString::fromStdString(word.text) != text) continue;
      const double d = std::hypot((word.xMin + word.xMax) / 2 * kMmPerPoint - e.cell.center().x(),
                                  word.yMin * kMmPerPoint - e.cell.top());
      if (d < distance) distance = d, nearest = &word;
    }
    if (e.piece.turn == Turn::kUpright && text.size() == 1) {
      ASSERT_NE(nearest, nullptr);
      ++upright;
      // Centred on the column, its box's top the font's ascent above the
      // baseline, which the face's vertical origin puts below the cell's top.
      const QFontMetricsF metrics(EnvelopeFont(e.emPixels));
      const double baseline = e.cell.top() + e.piece.glyphs[0].y * e.emPixels /
                                                 VerticalFace::Chosen().Metrics().UnitsPerEm() * kMmPerJobPixel;
      EXPECT_NEAR((nearest->xMin + nearest->xMax) / 2 * kMmPerPoint, e.cell.center().x(), kTolerance);
      EXPECT_NEAR(nearest->yMin * kMmPerPoint, baseline - metrics.ascent() * kMmPerJobPixel, kTolerance);
    } else if (e.piece.turn == Turn::kTurned && text.size() > 1) {
      ASSERT_NE(nearest, nullptr);
      ++turned;
      // Turned, the word runs down the column from the piece's top.
      EXPECT_NEAR(nearest->yMin * kMmPerPoint, e.cell.top(), kTolerance);
      EXPECT_LT(nearest->xMin * kMmPerPoint, e.cell.center().x());
      EXPECT_GT(nearest->xMax * kMmPerPoint, e.cell.center().x());
    }
  }
  EXPECT_GT(upright, 40);
  EXPECT_EQ(turned, 3);  // "Tower", "2024", "100"
}

// The preview draws the page as the job does: its pixels are the PDF's.
TEST_F(VerticalEnvelopeTest, PreviewDrawsThePdfsPixels) {
  constexpr int kDpi = 300;
  const auto file = cups.Folder() / "vertical.pdf";
  Install({{}, file});
  const EnvelopePage page = VerticalPage(VerticalEnvelope());
  ASSERT_FALSE(PrintEnvelopes({page}));
  const QImage printed = test::Rasterise(file, kDpi);
  const QImage preview = RenderPreview(page, kDpi, false);
  ASSERT_FALSE(printed.isNull());
  EXPECT_NEAR(printed.width(), preview.width(), 1);
  EXPECT_NEAR(printed.height(), preview.height(), 1);
  int compared = 0;
  for (const Expected& e : ExpectedPieces(page)) {
    SCOPED_TRACE(Utf16(e.piece.text).toStdString());
    const double toPixels = kDpi / 25.4;
    const QRect region =
        QRectF(e.cell.topLeft() * toPixels, e.cell.size() * toPixels).toAlignedRect().adjusted(1, 1, -1, -1);
    const QRect expected = test::InkIn(preview, region), found = test::InkIn(printed, region);
    if (expected.isEmpty()) continue;
    ++compared;
    EXPECT_NEAR(found.left(), expected.left(), 1);
    EXPECT_NEAR(found.top(), expected.top(), 1);
    EXPECT_NEAR(found.right(), expected.right(), 1);
    EXPECT_NEAR(found.bottom(), expected.bottom(), 1);
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace quillora
