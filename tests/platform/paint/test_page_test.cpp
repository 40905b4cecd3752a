// The test page's marks lie where they say, printed and previewed alike.
#include <gtest/gtest.h>

#include <variant>

#include "core/base/build_info.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/test_page.h"
#include "core/printing/print_command.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/preview_image.h"
#include "support/envelopes.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

constexpr int kDpi = 600;
constexpr double kMmPerInch = 25.4;

int Px(double mm) { return static_cast<int>(mm * kDpi / kMmPerInch); }
double Mm(double px) { return px * kMmPerInch / kDpi; }

// The middle of the ink in the band from (x1, y1) to (x2, y2) millimetres.
QPointF InkMiddle(const QImage& image, double x1, double y1, double x2, double y2) {
  const QRect band = QRect(QPoint(Px(x1), Px(y1)), QPoint(Px(x2), Px(y2))).normalized();
  const QRect ink = test::InkIn(image, band);
  if (ink.isEmpty()) return {-1, -1};
  return {Mm(ink.left() + ink.width() / 2.0), Mm(ink.top() + ink.height() / 2.0)};
}

// Each cross's arms meet at its point, and the rulers' 10 mm ticks stand
// 10 mm apart from the envelope's edges.
void ExpectMarksInPlace(const QImage& image, const EnvelopePage& page) {
  ASSERT_FALSE(image.isNull());
  const auto crosses = TestPageCrosses(page.outline);
  for (std::size_t i = 0; i < crosses.size(); ++i) {
    SCOPED_TRACE(i);
    const MmPoint c = crosses[i];
    // Below the point only the upright arm; beside it, away from the label, only the level one.
    const QPointF upright = InkMiddle(image, c.x - 3, c.y + 1.5, c.x + 3, c.y + 4.5);
    const double side = i == 0 ? -1 : 1;
    const QPointF level = InkMiddle(image, c.x + side * 4.5, c.y - 1.5, c.x + side * 1.5, c.y + 1.5);
    EXPECT_NEAR(upright.x(), c.x, 0.1);
    EXPECT_NEAR(level.y(), c.y, 0.1);
  }
  for (const double mm : {50.0, 100.0}) {
    SCOPED_TRACE(mm);
    EXPECT_NEAR(InkMiddle(image, mm - 0.5, 0.5, mm + 0.5, 3.5).x(), mm, 0.1);
    EXPECT_NEAR(InkMiddle(image, 0.5, mm - 0.5, 3.5, mm + 0.5).y(), mm, 0.1);
  }
}

TEST(TestPage, MarksLieWhereTheySayPrintedAndPreviewed) {
  const EnvelopePage envelope = std::get<EnvelopePage>(LayOutEnvelope(test::StandardEnvelope(), kWebAddress));
  const EnvelopePage page = TestPage(envelope);
  EXPECT_TRUE(page.steps.empty());
  EXPECT_EQ(page.outline, envelope.outline);

  TempFolder folder;
  const std::filesystem::path pdf = folder.Path("test-page.pdf");
  SetPrinterFactory([pdf] { return std::make_unique<QtPrinter>(QtPrinterOptions{{}, pdf}); });
  PrintEnvelopes({page});
  SetPrinterFactory(nullptr);
  {
    SCOPED_TRACE("printed");
    ExpectMarksInPlace(test::Rasterise(pdf, kDpi), page);
  }
  {
    SCOPED_TRACE("previewed");
    ExpectMarksInPlace(RenderPreview(page, kDpi, false), page);
  }
}

}  // namespace
}  // namespace quillora
