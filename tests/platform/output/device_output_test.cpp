// What real drivers make of an envelope for their devices, read back from
// the device's side of a private scheduler running Debian's filters.
#include <gtest/gtest.h>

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
#include "support/private_cups.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;
constexpr int kDpi = 600;
// A PostScript driver with custom sizes from 76.2 x 127 to 215.9 x 355.6 mm.
constexpr char kPostScriptModel[] = "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd";

EnvelopePage PageFor(const EnvelopeSize& size) {
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  AutoMarginsCommand(fields, [](const Texts&) {});
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

// The sheet, with the job's page turned onto it as every driver turns it.
test::DeviceExpectation OnSheet(const EnvelopePage& page, bool turned = false, QPointF shift = {}) {
  return {.medium = QSizeF(page.paperWidth / 10.0, page.paperLength / 10.0), .turned = turned, .shift = shift};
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
      test::ExpectDevicePage(document, test::DevicePage(cups.DeviceOutput("postscript"), kDpi), OnSheet(page));
    }
    {
      SCOPED_TRACE("IPP Everywhere");
      const auto document = Print("everywhere", page);
      const auto received = printer.Documents();
      ASSERT_FALSE(received.empty());
      test::ExpectDevicePage(document, test::DevicePage(received.back(), kDpi), OnSheet(page));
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
    test::ExpectDevicePage(plain, test::DevicePage(cups.DeviceOutput("postscript"), kDpi),
                           OnSheet(page, c.calibration.turn, {c.calibration.shiftRight, c.calibration.shiftDown}));
  }
}

}  // namespace
}  // namespace quillora
