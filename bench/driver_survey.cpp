// Prints envelopes on driver descriptions in a private CUPS scheduler and
// says, per print, the size, feed and type the program chose and what the
// driver received: the PostScript's feature code, the CUPS raster header, the
// options foomatic gives its renderer, or the IPP printer's attributes.
// Run by driver_survey.sh; not a test.
#include <cups/ppd.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/base/build_info.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_sizes.h"
#include "core/printing/print_command.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace {

using namespace quillora;
using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

EnvelopePage PageFor(std::string_view name) {
  const EnvelopeSize size = *FindEnvelopeSize(name);
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  AutoMarginsCommand(fields, [](const Texts&) {});
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

// How the driver is told the size, the feed and the type.
enum class Reads { kPostScript, kRaster, kFoomatic, kIpp, kOther };

// The description's filter line, which says what its driver takes.
Reads ReadingOf(const std::string& ppd) {
  std::istringstream lines(ppd);
  bool filter = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("*cupsFilter")) continue;
    filter = true;
    if (line.find("foomatic-rip") != std::string::npos) return Reads::kFoomatic;
    if (line.find("application/vnd.cups-raster") != std::string::npos) return Reads::kRaster;
  }
  return filter ? Reads::kOther : Reads::kPostScript;
}

std::string Mm(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points * 25.4 / 72);
  return text;
}

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// The description's size of that name, in millimetres.
std::string SizeOf(const std::filesystem::path& ppdFile, const std::string& name) {
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  if (!ppd) return name;
  const ppd_size_t* size = ppdPageSize(ppd, name.c_str());
  const std::string text = size ? name + " " + Mm(size->width) + "x" + Mm(size->length) : name;
  ppdClose(ppd);
  return text;
}

// The choice of option whose code sets MediaPosition to position.
std::string SlotAt(const std::filesystem::path& ppdFile, unsigned position) {
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  if (!ppd) return std::to_string(position);
  std::string name = std::to_string(position);
  if (ppd_option_t* inputSlot = ppdFindOption(ppd, "InputSlot")) {
    const std::string code = "/MediaPosition " + std::to_string(position);
    for (int i = 0; i < inputSlot->num_choices; ++i) {
      const char* c = inputSlot->choices[i].code;
      if (c && std::string_view(c).find(code) != std::string_view::npos)
        name += " " + std::string(inputSlot->choices[i].choice);
    }
  }
  ppdClose(ppd);
  return name;
}

struct Received {
  std::string size, source, type;
};

class Survey {
 public:
  void Run(const std::vector<std::string>& models) {
    test::IppEverywherePrinter everywhere(
        cups_.Folder() / "everywhere", {"iso_a4_210x297mm", "iso_c5_162x229mm", "iso_dl_110x220mm"},
        test::IppEverywherePrinter::CustomSizes::taken, {"auto", "tray-1", "by-pass-tray"}, {"stationery", "envelope"});
    std::printf(
        "model\tenvelope\tsize named\tdriver got size\tfeed asked\tdriver got feed\ttype asked\tdriver got "
        "type\tnote\n");
    int index = 0;
    for (const std::string& model : models) {
      const std::string queue = "q" + std::to_string(++index);
      Reads reads = Reads::kIpp;
      try {
        if (model == "everywhere") {
          cups_.AddEverywhereQueue(queue, everywhere.Uri());
        } else {
          cups_.AddDriverQueue(queue + "-model", model);
          const auto ppd = cups_.Folder() / "conf" / "ppd" / (queue + "-model.ppd");
          const std::string description = ReadAll(ppd);
          reads = ReadingOf(description);
          if (reads == Reads::kRaster) {
            // The raster the filters make goes to the device as it is: what
            // the driver would have read.
            std::istringstream in(description);
            const auto copy = cups_.Folder() / (queue + ".ppd");
            std::ofstream out(copy);
            for (std::string line; std::getline(in, line);) {
              if (line.starts_with("*cupsFilter2:")) continue;
              out << (line.starts_with("*cupsFilter:") ? "*cupsFilter: \"application/vnd.cups-raster 0 -\"" : line)
                  << "\n";
            }
            out.close();
            cups_.AddDriverQueue(queue, copy.string());
          } else {
            cups_.AddDriverQueue(queue, model);
          }
        }
      } catch (const std::exception& e) {
        std::printf("%s\t-\t-\t-\t-\t-\t-\t-\tno queue: %s\n", model.c_str(), e.what());
        continue;
      }
      for (const char* envelope : {"DL", "C5", "C6", "ZL"}) {
        Print(model, queue, reads, envelope, everywhere);
        std::fflush(stdout);
      }
    }
  }

 private:
  void Print(const std::string& model, const std::string& queue, Reads reads, const char* envelope,
             test::IppEverywherePrinter& everywhere) {
    QtPrinterOptions options;
    options.destination = queue;
    JobFollowUp followUp;
    followUp.wait = 60s;
    std::vector<std::string> warnings;
    SheetMedia settled;
    followUp.warning = [&](const std::string& warning) { warnings.push_back(warning); };
    followUp.settled = [&](const std::string&, const SheetSize&, const SheetMedia& media) { settled = media; };
    SetPrinterFactory([options, followUp] { return std::make_unique<QtPrinter>(options, followUp); });
    std::string note;
    try {
      PrintEnvelopes({PageFor(envelope)});
    } catch (const std::exception& e) {
      note = e.what();
    }
    SetPrinterFactory(nullptr);
    const auto jobs = cups_.Jobs();
    Received got;
    if (note.empty() && !jobs.empty() && jobs.back().queue == queue) {
      if (!jobs.back().completed()) note = "job state " + std::to_string(jobs.back().state);
      got = WhatTheDriverGot(queue, reads, jobs.back(), everywhere);
    }
    for (const std::string& warning : warnings) note += (note.empty() ? "" : "; ") + warning;
    const std::string named = settled.name.empty() ? "custom " + DescribeSize(settled.size) : settled.name;
    const auto asked = [](const std::string& keyword, const std::string& shown) {
      return keyword.empty() ? "(default: " + shown + ")" : keyword + (shown.empty() ? "" : " (" + shown + ")");
    };
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", model.c_str(), envelope, named.c_str(), got.size.c_str(),
                asked(settled.source, settled.shownSource).c_str(), got.source.c_str(),
                asked(settled.type, settled.shownType).c_str(), got.type.c_str(), note.c_str());
  }

  Received WhatTheDriverGot(const std::string& queue, Reads reads, const test::CupsJob& job,
                            test::IppEverywherePrinter& everywhere) {
    const auto ppd = cups_.Folder() / "conf" / "ppd" / (queue + ".ppd");
    Received got;
    switch (reads) {
      case Reads::kPostScript: {
        auto choices = test::FeatureChoices(ReadAll(cups_.DeviceOutput(queue)));
        const std::string size = choices.contains("PageSize") ? choices["PageSize"] : choices["PageRegion"];
        got.size =
            size.empty() ? (choices.contains("CustomPageSize") ? "CustomPageSize" : "(none)") : SizeOf(ppd, size);
        got.source = choices.contains("InputSlot") ? choices["InputSlot"] : "(none)";
        got.type = choices.contains("MediaType") ? choices["MediaType"] : "(none)";
        break;
      }
      case Reads::kRaster: {
        const int fd = ::open(cups_.DeviceOutput(queue).c_str(), O_RDONLY);
        cups_raster_t* raster = fd >= 0 ? cupsRasterOpen(fd, CUPS_RASTER_READ) : nullptr;
        cups_page_header2_t header;
        if (raster && cupsRasterReadHeader2(raster, &header)) {
          got.size = Mm(header.PageSize[0]) + "x" + Mm(header.PageSize[1]);
          // Drivers read the feed from MediaPosition or MediaClass, the
          // type from MediaType or cupsMediaType.
          got.source =
              SlotAt(ppd, header.MediaPosition) + (*header.MediaClass ? " " + std::string(header.MediaClass) : "");
          got.type = std::string(header.MediaType) + " (" + std::to_string(header.cupsMediaType) + ")";
        } else {
          got.size = "(no raster)";
        }
        if (raster) cupsRasterClose(raster);
        if (fd >= 0) ::close(fd);
        break;
      }
      case Reads::kFoomatic: {
        // A PostScript printer behind foomatic ("cat" as its renderer) gets
        // the description's feature code.
        auto choices = test::FeatureChoices(ReadAll(cups_.DeviceOutput(queue)));
        if (!choices.empty()) {
          const std::string size = choices.contains("PageSize") ? choices["PageSize"] : choices["PageRegion"];
          got.size = size.empty() ? "CustomPageSize" : SizeOf(ppd, size);
          got.source = choices.contains("InputSlot") ? choices["InputSlot"] : "(none)";
          got.type = choices.contains("MediaType") ? choices["MediaType"] : "(none)";
          break;
        }
        const std::string log = cups_.ErrorLog();
        const std::string marker = "[Job " + std::to_string(job.id) + "] Starting renderer with command:";
        const auto at = log.find(marker);
        got.size = got.source = got.type =
            at == std::string::npos ? "(no renderer)"
                                    : log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
        break;
      }
      case Reads::kIpp: {
        const auto documents = everywhere.Documents();
        if (documents.empty()) break;
        const std::string received = everywhere.ReceivedAttributes(documents.back());
        const auto at = received.find("IPP_MEDIA_COL=");
        got.size = got.source = got.type =
            at == std::string::npos ? "(none)" : received.substr(at, received.find('\n', at) - at);
        break;
      }
      case Reads::kOther: got.size = got.source = got.type = "(not read)"; break;
    }
    return got;
  }

  test::PrivateCups cups_{false, true};
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  std::vector<std::string> models(argv + 1, argv + argc);
  try {
    if (models.size() == 1 && models[0] == "--models") {
      // The descriptions the installed drivers offer, as lpadmin -m takes them.
      const test::PrivateCups cups;
      const test::CommandResult listed = test::RunCommand({"lpinfo", "-m"});
      std::fputs(listed.output.c_str(), stdout);
      return listed.exitCode;
    }
    Survey().Run(models);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "driver_survey: %s\n", e.what());
    return 1;
  }
  return 0;
}
