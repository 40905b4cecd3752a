// What the printing service settles with real driver descriptions, with and
// without custom sizes, and what their drivers receive: every envelope on a
// size the printer has, fed where envelopes go.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <variant>

#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/test_page.h"
#include "core/printing/print_command.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;
constexpr int kDpi = 300;

EnvelopePage PageFor(std::string_view name) {
  const EnvelopeSize size = *FindEnvelopeSize(name);
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  AutoMarginsCommand(fields, [](const Texts&) {});
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

struct Description {
  const char* queue;
  const char* model;
  // How the driver's input is read back: the device's PostScript, or the
  // CUPS raster that the queue's filters make for the driver.
  bool postscript;
  struct Expected {
    const char* envelope;
    const char* media;
    const char* source;
    const char* type;
  } dl, c5;
};

// Brother, Epson, Kyocera, Konica Minolta, HP and CUPS's own generic ones
// (not splix: its filter crashes now and then); the HP PostScript and inkjet
// descriptions have custom sizes.
const Description kDescriptions[] = {
    {"br7080d",
     "drv:///brlaser.drv/br7080d.ppd",
     false,
     {"DL", "iso_c5_162x229mm", "by-pass-tray", "envelope"},
     {"C5", "jis_b5_182x257mm", "by-pass-tray", "envelope"}},
    {"l3150",
     "escpr:0/cups/model/epson-inkjet-printer-escpr/Epson-L3150_Series-epson-escpr-en.ppd",
     false,
     {"DL", "jis_b5_182x257mm", "", "envelope"},
     {"C5", "jis_b5_182x257mm", "", "envelope"}},
    // Its cassette forbids envelope sizes and the envelope type.
    {"fs1020d",
     "openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_Mita_FS-1020D_en.ppd",
     true,
     {"DL", "iso_c5_162x229mm", "mf-1", "envelope"},
     {"C5", "iso_b5_176x250mm", "mf-1", "envelope"}},
    // Its envelope type is refused with a default option on its 5.5 x 8.5 in size.
    {"c451",
     "openprinting-ppds:0/ppd/openprinting/KONICA_MINOLTA/KOC451UX.ppd",
     true,
     {"DL", "custom_144.64x220.84mm_144.64x220.84mm", "manual-feed", ""},
     {"C5", "iso_b5_176x250mm", "manual-feed", "envelope"}},
    {"generic-ps",
     "drv:///sample.drv/generic.ppd",
     true,
     {"DL", "iso_c5_162x229mm", "manual", ""},
     {"C5", "iso_b5_176x250mm", "manual", ""}},
    {"generic-pcl",
     "drv:///sample.drv/generpcl.ppd",
     false,
     {"DL", "iso_c5_162x229mm", "envelope", ""},
     {"C5", "iso_b5_176x250mm", "envelope", ""}},
    // Custom sizes up to 127 mm wide: DL's sheet is one, C5's is not.
    {"deskjet2130",
     "drv:///hpcups.drv/hp-deskjet_2130_series.ppd",
     false,
     {"DL", "", "", ""},
     {"C5", "iso_b5_176x250mm", "", ""}},
    {"officejet8720",
     "drv:///hpcups.drv/hp-officejet_pro_8720.ppd",
     false,
     {"DL", "iso_c5_162x229mm", "", ""},
     {"C5", "iso_b5_176x250mm", "", ""}},
    // Its envelope feeder is an accessory, not installed by default.
    {"laserjet4000",
     "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd",
     true,
     {"DL", "", "", ""},
     {"C5", "", "", ""}},
};

class PrinterDescriptionsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterFactory(nullptr); }

  // Prints page on queue and waits for the scheduler to finish with it.
  void Print(const std::string& queue, const EnvelopePage& page,
             std::vector<std::pair<std::string, std::string>> jobOptions = {}) {
    QtPrinterOptions options;
    options.destination = queue;
    JobFollowUp followUp;
    followUp.wait = 60s;
    followUp.jobOptions = std::move(jobOptions);
    followUp.warning = [this](const std::string& warning) { warnings.push_back(warning); };
    followUp.settled = [this](const std::string&, const SheetSize&, const SheetMedia& media) { settled = media; };
    SetPrinterFactory([options, followUp] { return std::make_unique<QtPrinter>(options, followUp); });
    PrintEnvelopes({page});
    SetPrinterFactory(nullptr);
  }

  // The raster the queue's filters make of the job for its driver.
  QImage DriverRaster(const std::string& queue, const test::CupsJob& job) {
    const auto raster = cups.Folder() / (queue + ".ras");
    std::vector<std::string> argv = {"cupsfilter", "-p", (cups.Folder() / "conf" / "ppd" / (queue + ".ppd")).string(),
                                     "-m", "application/vnd.cups-raster"};
    for (const char* option :
         {"media", "media-source", "media-type", "orientation-requested", "print-scaling", "sides"}) {
      const std::string value = job.Attribute(option);
      if (value != "(none)") argv.insert(argv.end(), {"-o", std::string(option) + "=" + value});
    }
    argv.push_back(cups.SpooledDocument(job.id).string());
    argv.insert(argv.begin(), {"sh", "-c", "exec \"$@\" > " + raster.string(), "sh"});
    const auto result = test::RunCommand(argv, true);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return test::DevicePage(raster, kDpi);
  }

  test::PrivateCups cups;
  std::vector<std::string> warnings;
  SheetMedia settled;
};

TEST_F(PrinterDescriptionsTest, EveryPrinterTakesTheEnvelopeOnASizeOfItsOwn) {
  for (const Description& d : kDescriptions) {
    SCOPED_TRACE(d.queue);
    cups.AddDriverQueue(d.queue, d.model);
    for (const Description::Expected& e : {d.dl, d.c5}) {
      SCOPED_TRACE(e.envelope);
      warnings.clear();
      const EnvelopePage page = PageFor(e.envelope);
      ASSERT_NO_THROW(Print(d.queue, page));
      const auto jobs = cups.Jobs();
      ASSERT_FALSE(jobs.empty());
      const test::CupsJob& job = jobs.back();
      EXPECT_TRUE(job.completed());
      EXPECT_EQ(settled.name, e.media);
      EXPECT_EQ(settled.source, e.source);
      EXPECT_EQ(settled.type, e.type);
      EXPECT_FALSE(settled.centred);
      const QImage device =
          d.postscript ? test::DevicePage(cups.DeviceOutput(d.queue), kDpi) : DriverRaster(d.queue, job);
      const SheetMargins& m = settled.margins;
      const QSizeF medium(settled.size.width / 100.0, settled.size.length / 100.0);
      test::ExpectDevicePage(
          cups.SpooledDocument(job.id), device,
          {.medium = medium,
           .printable = QRectF(m.left / 100.0, m.top / 100.0, medium.width() - (m.left + m.right) / 100.0,
                               medium.height() - (m.top + m.bottom) / 100.0),
           .warned = !warnings.empty(),
           .dpi = kDpi});
    }
  }
}

TEST_F(PrinterDescriptionsTest, TheFeedIsOneTheConstraintsAllowUnlessTheUserChoseOne) {
  // CUPS's generic PCL description without its envelope B5 size: a C5
  // envelope goes on JIS B5 paper, which its envelope feed refuses; and its
  // feed said to centre narrower media.
  cups.AddDriverQueue("generic-pcl", "drv:///sample.drv/generpcl.ppd");
  const auto ppd = cups.Folder() / "conf" / "ppd" / "generic-pcl.ppd";
  const auto changed = cups.Folder() / "no-envelope-b5.ppd";
  {
    std::ifstream in(ppd);
    std::ofstream out(changed);
    for (std::string line; std::getline(in, line);) {
      if (line.find("EnvISOB5") == std::string::npos) out << line << "\n";
    }
    out << "*CenterRegistered: True\n";
  }
  cups.AddDriverQueue("pcl", changed.string());
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> options;
    const char* source;
    const char* type;
  } cases[] = {
      {"chosen", {}, "manual", "(none)"},
      {"the user's", {{"media-source", "tray-2"}, {"media-type", "transparency"}}, "tray-2", "transparency"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_THROW(Print("pcl", PageFor("C5"), c.options));
    EXPECT_EQ(settled.name, "jis_b5_182x257mm");
    EXPECT_EQ(settled.fit, MediaFit::kHoldsSheet);
    EXPECT_TRUE(settled.centred);
    EXPECT_EQ(settled.source, c.source);
    const auto jobs = cups.Jobs();
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back().Attribute("media"), "jis_b5_182x257mm");
    EXPECT_EQ(jobs.back().Attribute("media-source"), c.source);
    EXPECT_EQ(jobs.back().Attribute("media-type"), c.type);
  }

  // The test page says that the feed, not the page, places the envelope.
  for (const char* queue : {"pcl", "generic-pcl"}) {
    SCOPED_TRACE(queue);
    ASSERT_NO_THROW(Print(queue, TestPage(PageFor("C5"))));
    std::string text;
    const auto pages = test::ReadPdfText(cups.SpooledDocument(cups.Jobs().back().id));
    ASSERT_FALSE(pages.empty());
    for (const test::PdfWord& word : pages[0].words) {
      text += word.text + " ";
    }
    EXPECT_EQ(text.find("The printer centres the envelope on") != std::string::npos, std::string_view(queue) == "pcl")
        << text;
  }
}

}  // namespace
}  // namespace quillora
