// What real drivers make of an envelope for their devices, read back from
// the device's side of a private scheduler running Debian's filters.
#include <gtest/gtest.h>

#include <QTransform>
#include <chrono>
#include <variant>

#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_sizes.h"
#include "core/printing/print_command.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;
using test::InkIn;

constexpr int kDpi = 600;
constexpr double kTolerance = 0.3;  // mm
constexpr double kMmPerInch = 25.4;
// A PostScript driver with custom sizes from 76.2 x 127 to 215.9 x 355.6 mm.
constexpr char kPostScriptModel[] = "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd";
// Drivers that know no custom sizes.
constexpr char kGenericPostScript[] = "drv:///sample.drv/generic.ppd";
constexpr char kGenericPcl[] = "drv:///sample.drv/generpcl.ppd";

EnvelopePage PageFor(const EnvelopeSize& size) {
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  AutoMarginsCommand(fields, [](const Texts&) {});
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

double Mm(int pixels, const QImage& image) { return pixels * 1000.0 / image.dotsPerMeterX(); }

QRect Scaled(const QRect& rect, double factor) {
  return QRect(QPoint(static_cast<int>(rect.left() * factor), static_cast<int>(rect.top() * factor)),
               QPoint(static_cast<int>(rect.right() * factor), static_cast<int>(rect.bottom() * factor)));
}

QRectF Area(const QRect& rect) { return QRectF(rect.x(), rect.y(), rect.width(), rect.height()); }

// The device's page is the sheet, portrait, with the job's landscape page
// turned a quarter counter-clockwise onto it (clockwise when the page is
// turned upside down as well), at scale 1: every word of document, moved by
// shift (millimetres on document's page), starts on the device where that
// turn puts it, measured from the sheet's edges. Only where a word starts
// counts: a driver's font may run a little longer than the document's.
void ExpectDevicePage(const std::filesystem::path& document, const QImage& device, const EnvelopePage& page,
                      bool turned = false, QPointF shift = {}) {
  ASSERT_FALSE(device.isNull());
  EXPECT_NEAR(Mm(device.width(), device), page.paperWidth / 10.0, 0.5);
  EXPECT_NEAR(Mm(device.height(), device), page.paperLength / 10.0, 0.5);

  // Drawn by the same rasteriser as the device's page, as far as may be.
  const QImage sent = test::DevicePage(document, kDpi);
  ASSERT_FALSE(sent.isNull());
  const QTransform turn = QImage::trueMatrix(QTransform().rotate(turned ? 90 : -90), sent.width(), sent.height());
  const QTransform back = turn.inverted();
  const QImage expected = sent.transformed(turn);
  const double deviceScale = device.dotsPerMeterX() / (kDpi / kMmPerInch * 1000);
  const QPoint moved(static_cast<int>(std::lround(shift.x() * kDpi / kMmPerInch)),
                     static_cast<int>(std::lround(shift.y() * kDpi / kMmPerInch)));
  const auto pages = test::ReadPdfText(document);
  ASSERT_FALSE(pages.empty());
  ASSERT_GE(pages[0].words.size(), 10u);
  for (const test::PdfWord& word : pages[0].words) {
    SCOPED_TRACE(word.text);
    const double pixelsPerPoint = kDpi / 72.0;
    const int room = 6;
    const QRect box(QPoint(static_cast<int>(word.xMin * pixelsPerPoint) - room,
                           static_cast<int>(word.yMin * pixelsPerPoint) - room),
                    QPoint(static_cast<int>(word.xMax * pixelsPerPoint) + room,
                           static_cast<int>(word.yMax * pixelsPerPoint) + room));
    const QRect want = InkIn(expected, turn.mapRect(box));
    ASSERT_FALSE(want.isEmpty());
    const QRect found = InkIn(device, Scaled(turn.mapRect(box.translated(moved)), deviceScale));
    ASSERT_FALSE(found.isEmpty()) << "no ink where the word belongs";
    // Both back on the document's page.
    const QRectF wantOnPage = back.mapRect(Area(want));
    const QRectF foundOnPage =
        back.mapRect(QTransform::fromScale(1 / deviceScale, 1 / deviceScale).mapRect(Area(found)));
    const double mmPerPixel = kMmPerInch / kDpi;
    EXPECT_NEAR(foundOnPage.left() * mmPerPixel, wantOnPage.left() * mmPerPixel + shift.x(), kTolerance);
    EXPECT_NEAR(foundOnPage.top() * mmPerPixel, wantOnPage.top() * mmPerPixel + shift.y(), kTolerance);
  }
}

class DeviceOutputTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterFactory(nullptr); }

  // Prints on queue, waiting for the scheduler to finish with the job, and
  // returns the job's spooled document.
  std::filesystem::path Print(const std::string& queue, const EnvelopePage& page,
                              const PrinterCalibration& calibration = {}) {
    QtPrinterOptions options;
    options.destination = queue;
    JobFollowUp followUp;
    followUp.wait = 60s;
    SetPrinterFactory([options, followUp] { return std::make_unique<QtPrinter>(options, followUp); });
    PrintEnvelopes({page}, {}, [calibration](const std::string&) { return calibration; });
    SetPrinterFactory(nullptr);
    const auto jobs = cups.Jobs();
    if (jobs.empty()) throw Exception("no job");
    return cups.SpooledDocument(jobs.back().id);
  }

  test::PrivateCups cups;
};

TEST_F(DeviceOutputTest, EveryEnvelopeSizeComesOutTheSameOnEveryDriver) {
  cups.AddDriverQueue("postscript", kPostScriptModel);
  // A queue default that would shrink the page.
  cups.SetQueueOption("postscript", "print-scaling-default=fit");
  test::IppEverywherePrinter printer(cups.Folder() / "ipp", {"iso_a4_210x297mm", "iso_dl_110x220mm"},
                                     test::IppEverywherePrinter::CustomSizes::taken);
  cups.AddEverywhereQueue("everywhere", printer.Uri());

  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    if (size.width + 10 > 215) continue;  // wider than this printer takes
    SCOPED_TRACE(size.name);
    const EnvelopePage page = PageFor(size);
    {
      SCOPED_TRACE("PostScript");
      const auto document = Print("postscript", page);
      ExpectDevicePage(document, test::DevicePage(cups.DeviceOutput("postscript"), kDpi), page);
    }
    {
      SCOPED_TRACE("IPP Everywhere");
      const auto document = Print("everywhere", page);
      const auto received = printer.Documents();
      ASSERT_FALSE(received.empty());
      ExpectDevicePage(document, test::DevicePage(received.back(), kDpi), page);
    }
  }
}

// The calibration moves every text by exactly the shift on the device, and
// the turn puts the page upside down there.
TEST_F(DeviceOutputTest, CalibrationShiftsAndTurnsThePageOnTheDevice) {
  cups.AddDriverQueue("postscript", kPostScriptModel);
  const EnvelopePage page = PageFor(*FindEnvelopeSize("DL"));
  const auto plain = Print("postscript", page);
  const struct {
    const char* name;
    PrinterCalibration calibration;
  } cases[] = {
      {"shift", {2.5, -1.5, false}},
      {"turn", {0, 0, true}},
      // The shift is the envelope's, and turns with it.
      {"both", {1.5, 3, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Print("postscript", page, c.calibration);
    ExpectDevicePage(plain, test::DevicePage(cups.DeviceOutput("postscript"), kDpi), page, c.calibration.turn,
                     {c.calibration.shiftRight, c.calibration.shiftDown});
  }
}

}  // namespace
}  // namespace quillora
