// What the printing service settles with real driver descriptions, with and
// without custom sizes, and what their drivers receive: every envelope on a
// size the printer has, fed where envelopes go.
#include <cups/ppd.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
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
#include "support/ipp_everywhere_printer.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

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
    // Custom sizes up to 127 mm wide: DL's sheet is one, C5's is not. Its
    // own sizes keep the same 14.5 mm where DL's left column prints, on a
    // longer one as well, where the sheet lies at its foot.
    {"deskjet2130",
     "drv:///hpcups.drv/hp-deskjet_2130_series.ppd",
     false,
     {"DL", "", "", ""},
     {"C5", "iso_b5_176x250mm", "", ""}},
    // Its Chou 3 (119.89 mm wide) holds DL's sheet within half a millimetre.
    {"officejet8720",
     "drv:///hpcups.drv/hp-officejet_pro_8720.ppd",
     false,
     {"DL", "jpn_chou3_120x235mm", "", ""},
     {"C5", "iso_b5_176x250mm", "", ""}},
    // Its envelope feeder is an accessory, not installed by default.
    {"laserjet4000",
     "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd",
     true,
     {"DL", "", "", ""},
     {"C5", "", "", ""}},
};

// How a driver is told the feed and the type.
enum class Reads {
  kPostScript,  // the feature code of the description's choices in the PostScript
  kRaster,      // the CUPS raster header's MediaPosition and MediaType
  kFoomatic,    // the options foomatic gives its renderer
  kIpp,         // the media-col the IPP printer receives
};

struct Driven {
  const char* queue;
  const char* model;
  Reads reads;
  // What the driver receives, as it reads it: "*InputSlot MF1", "4", "-s5",
  // "media-source=\"by-pass-tray\""... for the feed and the type.
  struct Expected {
    const char* envelope;
    const char* source;
    const char* type;
  } dl, c5;
};

const Driven kDriven[] = {
    {"everywhere",
     nullptr,
     Reads::kIpp,
     {"DL", "media-source=by-pass-tray", "media-type=envelope"},
     {"C5", "media-source=by-pass-tray", "media-type=envelope"}},
    {"br7080d", "drv:///brlaser.drv/br7080d.ppd", Reads::kRaster, {"DL", "4", "ENV"}, {"C5", "4", "ENV"}},
    {"p1102",
     "foo2zjs:0/ppd/foo2zjs/HP-LaserJet_Pro_P1102.ppd",
     Reads::kFoomatic,
     {"DL", "-s5 ", "-m267 "},
     {"C5", "-s5 ", "-m267 "}},
    {"m126a",
     "drv:///hpcups.drv/hp-laserjet_pro_mfp_m126a.ppd",
     Reads::kRaster,
     {"DL", "12", "envelope"},
     {"C5", "12", "envelope"}},
    // Envelope sizes only from its multi-purpose feeder or by hand.
    {"fs1020d",
     "openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_Mita_FS-1020D_en.ppd",
     Reads::kPostScript,
     {"DL", "*InputSlot MF1", "*MediaType Envelope"},
     {"C5", "*InputSlot MF1", "*MediaType Envelope"}},
    {"c451",
     "openprinting-ppds:0/ppd/openprinting/KONICA_MINOLTA/KOC451UX.ppd",
     Reads::kPostScript,
     // Its envelope type is not for the 5.5 x 8.5 in size that DL goes on.
     {"DL", "*InputSlot ManualFeed", "*MediaType Plain"},
     {"C5", "*InputSlot ManualFeed", "*MediaType Envelope"}},
    // Its trays forbid envelope sizes, and the envelope type two-sided
    // printing; DL goes on its Chou 3 of 119.94 mm, C5 on B5 paper, which
    // takes no envelope type.
    // Its envelope type is a choice of an option of Brother's own.
    {"hl5250dn",
     "openprinting-ppds:0/ppd/openprinting/Brother/BR5250_2_GPL.ppd",
     Reads::kPostScript,
     {"DL", "*InputSlot MPTray", "*BRMediaType Env"},
     {"C5", "*InputSlot MPTray", "*BRMediaType Env"}},
    // Its multi-purpose tray forbids its default plain type and it has no
    // envelope type; of its manual feeds, the one for every page, not the
    // one that feeds the first page alone by hand.
    {"al-m2000",
     "openprinting-ppds:0/ppd/openprinting/Epson/epalm200.ppd",
     Reads::kPostScript,
     {"DL", "*InputSlot ManualAll", "*MediaType Plain"},
     {"C5", "*InputSlot ManualAll", "*MediaType Plain"}},
    {"mx-m260",
     "openprinting-ppds:0/ppd/openprinting/Sharp/Sharp-MX-M260-ps.ppd",
     Reads::kPostScript,
     {"DL", "*InputSlot Bypass", "*MediaType Envelope"},
     {"C5", "*InputSlot Bypass", "*MediaType Auto"}},
};

// libcups marks its description API deprecated; it is the one check of a
// description's constraints.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The options of choices that the description's constraints forbid together.
std::string Conflicts(const std::filesystem::path& ppdFile, const std::map<std::string, std::string>& choices) {
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  if (!ppd) return "cannot read " + ppdFile.string();
  ppdMarkDefaults(ppd);
  // A description constrains sizes as PageSize, whichever of the two sets it.
  for (const auto& [option, choice] : choices) {
    ppdMarkOption(ppd, option == "PageRegion" ? "PageSize" : option.c_str(), choice.c_str());
  }
  std::string conflicted;
  if (ppdConflicts(ppd) > 0) {
    for (const auto& [option, choice] : choices) {
      const ppd_option_t* found = ppdFindOption(ppd, option.c_str());
      if (found && found->conflicted) conflicted += option + "=" + choice + " ";
    }
  }
  ppdClose(ppd);
  return conflicted;
}
#pragma GCC diagnostic pop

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

  // A queue of the model's description whose raster, made by its filters,
  // goes to the device as it is: what the driver would have read.
  void AddRasterQueue(const std::string& queue, const std::string& model) {
    const std::string original = queue + "-model";
    cups.AddDriverQueue(original, model);
    std::ifstream in(cups.Folder() / "conf" / "ppd" / (original + ".ppd"));
    const auto copy = cups.Folder() / (queue + ".ppd");
    std::ofstream out(copy);
    for (std::string line; std::getline(in, line);) {
      out << (line.starts_with("*cupsFilter:") ? "*cupsFilter: \"application/vnd.cups-raster 0 -\"" : line) << "\n";
    }
    out.close();
    cups.AddDriverQueue(queue, copy.string());
  }

  test::PrivateCups cups{false, true};
  std::vector<std::string> warnings;
  SheetMedia settled;
};

TEST_F(PrinterDescriptionsTest, TheDriverReceivesTheEnvelopeFeedAndType) {
  test::IppEverywherePrinter printer(
      cups.Folder() / "everywhere", {"iso_a4_210x297mm", "iso_c5_162x229mm", "iso_b5_176x250mm"},
      test::IppEverywherePrinter::CustomSizes::none, {"auto", "tray-1", "by-pass-tray"}, {"stationery", "envelope"});
  for (const Driven& d : kDriven) {
    SCOPED_TRACE(d.queue);
    if (d.reads == Reads::kIpp) {
      cups.AddEverywhereQueue(d.queue, printer.Uri());
    } else if (d.reads == Reads::kRaster) {
      AddRasterQueue(d.queue, d.model);
    } else {
      cups.AddDriverQueue(d.queue, d.model);
    }
    for (const Driven::Expected& e : {d.dl, d.c5}) {
      SCOPED_TRACE(e.envelope);
      // The IPP printer's log says what it refused, if it did.
      ASSERT_NO_THROW(Print(d.queue, PageFor(e.envelope)))
          << (d.reads == Reads::kIpp ? ReadFile(cups.Folder() / "everywhere" / "printer.log") : "");
      SCOPED_TRACE("settled on " + settled.name + ", " + settled.source + ", " + settled.type);
      const auto jobs = cups.Jobs();
      ASSERT_FALSE(jobs.empty());
      ASSERT_TRUE(jobs.back().completed());
      switch (d.reads) {
        case Reads::kPostScript: {
          const std::string postscript = ReadFile(cups.DeviceOutput(d.queue));
          const auto choices = test::FeatureChoices(postscript);
          std::string features;
          for (const auto& [option, choice] : choices) features += option + "=" + choice + " ";
          EXPECT_NE(postscript.find(std::string("%%BeginFeature: ") + e.source + "\n"), std::string::npos) << features;
          EXPECT_NE(postscript.find(std::string("%%BeginFeature: ") + e.type + "\n"), std::string::npos) << features;
          // Brother's takes DL as a custom size.
          ASSERT_TRUE(choices.contains("PageSize") || choices.contains("PageRegion") ||
                      choices.contains("CustomPageSize"))
              << features;
          const auto ppd = cups.Folder() / "conf" / "ppd" / (std::string(d.queue) + ".ppd");
          EXPECT_EQ(Conflicts(ppd, choices), "");
          // The check sees what the description forbids.
          if (d.queue == std::string_view("fs1020d")) {
            EXPECT_NE(Conflicts(ppd, {{"PageSize", "EnvC5"}, {"InputSlot", "Internal"}}), "");
          }
          break;
        }
        case Reads::kRaster: {
          const auto header = test::FirstRasterHeader(cups.DeviceOutput(d.queue));
          ASSERT_TRUE(header);
          EXPECT_EQ(std::to_string(header->MediaPosition), e.source);
          EXPECT_STREQ(header->MediaType, e.type);
          break;
        }
        case Reads::kFoomatic: {
          const std::string log = cups.ErrorLog();
          const std::string job = "[Job " + std::to_string(jobs.back().id) + "] Starting renderer with command:";
          const auto at = log.find(job);
          ASSERT_NE(at, std::string::npos);
          const std::string command = log.substr(at, log.find('\n', at) - at);
          EXPECT_NE(command.find(e.source), std::string::npos) << command;
          EXPECT_NE(command.find(e.type), std::string::npos) << command;
          break;
        }
        case Reads::kIpp: {
          const auto documents = printer.Documents();
          ASSERT_FALSE(documents.empty());
          const std::string received = printer.ReceivedAttributes(documents.back());
          const auto at = received.find("IPP_MEDIA_COL=");
          ASSERT_NE(at, std::string::npos) << received;
          const std::string col = received.substr(at, received.find('\n', at) - at);
          EXPECT_NE(col.find(e.source), std::string::npos) << col;
          EXPECT_NE(col.find(e.type), std::string::npos) << col;
          break;
        }
      }
    }
  }
}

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
    EXPECT_EQ(jobs.back().MediaCol("media-source"), c.source);
    EXPECT_EQ(jobs.back().MediaCol("media-type"), c.type);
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

// Small HP inkjets keep 14.5 mm at the foot of their custom sizes, where a
// landscape page's left column prints on the sheet; the Ink Tank's own sizes
// keep 3 mm there, the DeskJet's 14.5 mm as well. What hpcups reads: the
// size its raster header names, with that size's printable area, and every
// text inside it unless the program warned of that text.
TEST_F(PrinterDescriptionsTest, TheDriverGetsASizeWhoseMarginsCutNoTextWhereThereIsOne) {
  const struct {
    const char* queue;
    const char* model;
    struct Expected {
      const char* envelope;
      const char* pageSize;  // the description's name for it
      bool warned;
    } dl, c5;
  } printers[] = {
      // No size of its own prints the left column: the custom one is kept,
      // and the cut told of.
      {"deskjet2130",
       "drv:///hpcups.drv/hp-deskjet_2130_series.ppd",
       {"DL", "Custom.340.00x623.00", true},
       {"C5", "B5", true}},
      {"inktank410",
       "drv:///hpcups.drv/hp-ink_tank_wireless_410_series.ppd",
       {"DL", "JapaneseEnvelope#3", false},
       {"C5", "B5", false}},
  };
  for (const auto& p : printers) {
    SCOPED_TRACE(p.queue);
    AddRasterQueue(p.queue, p.model);
    for (const auto& e : {p.dl, p.c5}) {
      SCOPED_TRACE(e.envelope);
      warnings.clear();
      ASSERT_NO_THROW(Print(p.queue, PageFor(e.envelope)));
      const auto jobs = cups.Jobs();
      ASSERT_FALSE(jobs.empty());
      ASSERT_TRUE(jobs.back().completed());
      const auto header = test::FirstRasterHeader(cups.DeviceOutput(p.queue));
      ASSERT_TRUE(header);
      EXPECT_STREQ(header->cupsPageSizeName, e.pageSize);
      std::string told;
      for (const std::string& warning : warnings) told += warning + "\n";
      EXPECT_EQ(!warnings.empty(), e.warned) << told;
      // The printable area the driver is given, in points from the foot.
      const unsigned* area = header->ImagingBoundingBox;
      const double mm = 25.4 / 72;
      test::ExpectDevicePage(cups.SpooledDocument(jobs.back().id), test::DevicePage(cups.DeviceOutput(p.queue), kDpi),
                             {.medium = QSizeF(header->PageSize[0] * mm, header->PageSize[1] * mm),
                              .printable = QRectF(area[0] * mm, (header->PageSize[1] - area[3]) * mm,
                                                  (area[2] - area[0]) * mm, (area[3] - area[1]) * mm),
                              .warned = !warnings.empty(),
                              .dpi = kDpi});
    }
  }
}

}  // namespace
}  // namespace quillora
