// What drivers receive for an envelope written top to bottom, through real
// queues' filters: its standing sheet fed and typed as the same envelope
// written across is, its page upright on the medium at scale 1, and each
// column where the layout puts it.
#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <fstream>
#include <sstream>
#include <variant>

#include "core/base/build_info.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/vertical_layout.h"
#include "core/printing/device_units.h"
#include "core/printing/print_command.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/vertical_columns.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/private_cups.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;
// Fine enough that the thin strokes of a Song face are ink wherever drawn.
constexpr int kDpi = 600;
constexpr double kTolerance = 0.3;  // mm
constexpr double kMmPerInch = 25.4;

EnvelopeFields Fields(std::string_view envelope) {
  const EnvelopeSize size = *FindEnvelopeSize(envelope);
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  // Two columns of address.
  fields.Addr1 = ToTexts("北京市海淀区中关村大街27号院3号楼，“科技园”东门（北侧）收发室转");
  return fields;
}

EnvelopePage Across(std::string_view envelope) {
  EnvelopeFields fields = Fields(envelope);
  AutoMarginsCommand(fields, [](const Texts&) {});
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

EnvelopePage Standing(std::string_view envelope) {
  return std::get<EnvelopePage>(LayOutVerticalEnvelope(Fields(envelope)));
}

// The cells of each column's first and last pieces, in millimetres from
// the sheet's top-left corner: where the columns start and end.
std::vector<QRectF> ColumnEnds(const EnvelopePage& page) {
  std::vector<QRectF> cells;
  constexpr double kMmPerJobPixel = kMmPerInch / kJobDpi;
  for (const PageStep& step : page.steps) {
    const auto* item = std::get_if<TextItem>(&step);
    if (!item || item->columnLength <= 0) continue;
    std::map<int, std::pair<QRectF, QRectF>> columns;
    ForEachColumnPiece(JobColumnPlace(page, *item), item->text, [&](const ColumnPiece&, const QRectF& cell, int c) {
      const QRectF mm(cell.topLeft() * kMmPerJobPixel, cell.size() * kMmPerJobPixel);
      const auto [at, first] = columns.try_emplace(c, mm, mm);
      if (!first) at->second.second = mm;
    });
    for (const auto& [c, ends] : columns) {
      cells.push_back(ends.first);
      if (ends.second != ends.first) cells.push_back(ends.second);
    }
  }
  return cells;
}

class StandingEnvelopeTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterFactory(nullptr); }

  void Print(const std::string& queue, const EnvelopePage& page) {
    QtPrinterOptions options;
    options.destination = queue;
    JobFollowUp followUp;
    followUp.wait = 60s;
    followUp.settled = [this](const std::string&, const SheetSize&, const SheetMedia& media) { settled = media; };
    SetPrinterFactory([options, followUp] { return std::make_unique<QtPrinter>(options, followUp); });
    PrintEnvelopes({page});
    SetPrinterFactory(nullptr);
  }

  test::PrivateCups cups;
  SheetMedia settled;
};

// How a driver is told the feed, the type and the size, and whether its
// page can be read back.
enum class Reads {
  kRaster,      // the CUPS raster header, and the raster itself
  kPostScript,  // the feature code of the description's choices, and the page through Ghostscript
  kIpp,         // the media-col the IPP printer receives, and its PWG raster
};

struct Driven {
  const char* queue;
  const char* model;
  Reads reads;
  struct Expected {
    const char* envelope;
    // As the driver reads them: the raster header's MediaPosition,
    // MediaType and page size name; the PostScript's choices; the members
    // of the IPP printer's media-col.
    const char* source;
    const char* type;
    const char* size;
    QSizeF medium;  // millimetres, portrait
  } dl, c5;
};

const Driven kDriven[] = {
    {"br7080d",
     "drv:///brlaser.drv/br7080d.ppd",
     Reads::kRaster,
     {"DL", "4", "ENV", "EnvDL", {110, 220}},
     {"C5", "4", "ENV", "EnvC5", {162, 229}}},
    // Envelope sizes only from its multi-purpose feeder or by hand.
    {"fs1020d",
     "openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_Mita_FS-1020D_en.ppd",
     Reads::kPostScript,
     {"DL", "*InputSlot MF1", "*MediaType Envelope", "EnvDL", {110, 220}},
     {"C5", "*InputSlot MF1", "*MediaType Envelope", "EnvC5", {162, 229}}},
    {"everywhere",
     nullptr,
     Reads::kIpp,
     {"DL", "media-source=by-pass-tray", "media-type=envelope", "x-dimension=11000 y-dimension=22000", {110, 220}},
     {"C5", "media-source=by-pass-tray", "media-type=envelope", "x-dimension=16200 y-dimension=22900", {162, 229}}},
};

// What the driver received of the job just printed: its feed, type and
// size as it reads them, and its first page.
struct Received {
  std::string source, type, size;
  QImage page;
};

TEST_F(StandingEnvelopeTest, DriversFeedTheStandingSheetAsTheEnvelopeAcrossWithItsColumnsInPlace) {
  test::IppEverywherePrinter printer(
      cups.Folder() / "everywhere", {"iso_a4_210x297mm", "iso_c5_162x229mm", "iso_b5_176x250mm", "iso_dl_110x220mm"},
      test::IppEverywherePrinter::CustomSizes::none, {"auto", "tray-1", "by-pass-tray"}, {"stationery", "envelope"});
  for (const Driven& d : kDriven) {
    SCOPED_TRACE(d.queue);
    if (d.reads == Reads::kIpp) {
      cups.AddEverywhereQueue(d.queue, printer.Uri());
    } else if (d.reads == Reads::kRaster) {
      // The raster the filters make goes to the device as it is: what the
      // driver would have read.
      const std::string model = std::string(d.queue) + "-model";
      cups.AddDriverQueue(model, d.model);
      std::ifstream in(cups.Folder() / "conf" / "ppd" / (model + ".ppd"));
      const auto copy = cups.Folder() / (std::string(d.queue) + ".ppd");
      std::ofstream out(copy);
      for (std::string line; std::getline(in, line);) {
        out << (line.starts_with("*cupsFilter:") ? "*cupsFilter: \"application/vnd.cups-raster 0 -\"" : line) << "\n";
      }
      out.close();
      cups.AddDriverQueue(d.queue, copy.string());
    } else {
      cups.AddDriverQueue(d.queue, d.model);
    }
    const auto receive = [&](const EnvelopePage& page) {
      Received got;
      Print(d.queue, page);
      const auto jobs = cups.Jobs();
      if (jobs.empty() || !jobs.back().completed()) {
        ADD_FAILURE() << "the job did not complete";
        return got;
      }
      switch (d.reads) {
        case Reads::kRaster: {
          const auto header = test::FirstRasterHeader(cups.DeviceOutput(d.queue));
          if (!header) break;
          got = {std::to_string(header->MediaPosition), header->MediaType, header->cupsPageSizeName, {}};
          got.page = test::DevicePage(cups.DeviceOutput(d.queue), kDpi);
          break;
        }
        case Reads::kPostScript: {
          const std::string postscript = ReadFile(cups.DeviceOutput(d.queue));
          auto choices = test::FeatureChoices(postscript);
          const auto feature = [&](const std::string& option) {
            return choices.contains(option) ? "*" + option + " " + choices[option] : std::string();
          };
          got = {feature("InputSlot"),
                 feature("MediaType"),
                 choices.contains("PageSize") ? choices["PageSize"] : choices["PageRegion"],
                 {}};
          got.page = test::DevicePage(cups.DeviceOutput(d.queue), kDpi);
          break;
        }
        case Reads::kIpp: {
          const auto documents = printer.Documents();
          if (documents.empty()) break;
          const std::string received = printer.ReceivedAttributes(documents.back());
          const auto at = received.find("IPP_MEDIA_COL=");
          const std::string col = at == std::string::npos ? "" : received.substr(at, received.find('\n', at) - at);
          const auto member = [&](const std::string& name, char end) {
            const auto from = col.find(name);
            return from == std::string::npos ? std::string() : col.substr(from, col.find(end, from) - from);
          };
          got = {member("media-source=", ' '), member("media-type=", '}'), member("x-dimension=", '}'), {}};
          got.page = test::DevicePage(documents.back(), kDpi);
          break;
        }
      }
      return got;
    };
    for (const Driven::Expected& e : {d.dl, d.c5}) {
      SCOPED_TRACE(e.envelope);
      const Received across = receive(Across(e.envelope));
      const EnvelopePage standing = Standing(e.envelope);
      const Received got = receive(standing);
      SCOPED_TRACE("settled on " + settled.name + ", " + settled.source + ", " + settled.type);
      EXPECT_EQ(got.source, e.source);
      EXPECT_EQ(got.type, e.type);
      EXPECT_EQ(got.source, across.source);
      EXPECT_EQ(got.type, across.type);
      EXPECT_EQ(got.size, e.size);

      // Upright on the medium, as the envelope stands in the feed: no turn,
      // scale 1, each column's ends where the job's own page has them.
      ASSERT_FALSE(got.page.isNull());
      const double mmX = 1000.0 / got.page.dotsPerMeterX(), mmY = 1000.0 / got.page.dotsPerMeterY();
      EXPECT_NEAR(got.page.width() * mmX, e.medium.width(), 0.5);
      EXPECT_NEAR(got.page.height() * mmY, e.medium.height(), 0.5);
      // Drawn by the same rasteriser as the devices' pages, at their resolution.
      const int dpi = static_cast<int>(std::lround(got.page.dotsPerMeterX() * kMmPerInch / 1000));
      const QImage sent = test::DevicePage(cups.SpooledDocument(cups.Jobs().back().id), dpi);
      ASSERT_FALSE(sent.isNull());
      const double sentMm = kMmPerInch / dpi;
      const std::vector<QRectF> cells = ColumnEnds(standing);
      int compared = 0;
      for (const QRectF& cell : cells) {
        const QRect want = test::InkIn(
            sent, QRectF(cell.topLeft() / sentMm, cell.size() / sentMm).toAlignedRect().adjusted(1, 1, -1, -1));
        if (want.isEmpty()) continue;  // a blank
        const QRect found =
            test::InkIn(got.page, QRectF(cell.left() / mmX, cell.top() / mmY, cell.width() / mmX, cell.height() / mmY)
                                      .toAlignedRect()
                                      .adjusted(1, 1, -1, -1));
        ASSERT_FALSE(found.isEmpty()) << "no ink at " << cell.left() << ", " << cell.top() << " mm";
        ++compared;
        EXPECT_NEAR(found.left() * mmX, want.left() * sentMm, kTolerance);
        EXPECT_NEAR(found.top() * mmY, want.top() * sentMm, kTolerance);
        EXPECT_NEAR((found.right() + 1) * mmX, (want.right() + 1) * sentMm, kTolerance);
        EXPECT_NEAR((found.bottom() + 1) * mmY, (want.bottom() + 1) * sentMm, kTolerance);
      }
      EXPECT_GE(compared, 6);  // two columns of address, the name's, the sender's two
    }
  }
}

}  // namespace
}  // namespace quillora
