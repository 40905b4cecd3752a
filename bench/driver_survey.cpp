// Prints envelopes on driver descriptions in a private CUPS scheduler and
// says, per print, the size, feed and type the program chose and what the
// driver received: the PostScript's feature code (also behind a PostScript
// filter such as HP's hpps), the CUPS raster header, the options the filters
// were started with (for raster drivers that take the type from them, not
// from the header: escpr, splix), the options foomatic gives its renderer,
// or the IPP printer's attributes. Run by driver_survey.sh; not a test.
#include <cups/ppd.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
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
#include "support/temp_folder.h"

namespace {

using namespace quillora;
using namespace std::chrono_literals;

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

struct Reading {
  Reads reads = Reads::kIpp;
  // The filter line's program where the device gets what a filter makes
  // of the PostScript (hpps), or what the driver takes where it is read
  // from nowhere (kOther).
  std::string filter;
};

// The description's filter lines, which say what its driver takes.
Reading ReadingOf(const std::string& ppd) {
  std::vector<std::string> filters;
  std::istringstream lines(ppd);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("*cupsFilter")) continue;
    if (line.find("foomatic-rip") != std::string::npos) return {Reads::kFoomatic, {}};
    if (line.find("application/vnd.cups-raster") != std::string::npos) return {Reads::kRaster, {}};
    // Printer commands (cleaning, alignment) are none of the job's.
    if (line.find("application/vnd.cups-command") == std::string::npos) filters.push_back(line);
  }
  Reading reading{Reads::kPostScript, {}};
  for (const std::string& line : filters) {
    // "*cupsFilter2: "application/vnd.cups-postscript application/postscript 0 hpps""
    const auto open = line.find('"'), close = line.rfind('"');
    std::istringstream words(open < close ? line.substr(open + 1, close - open - 1) : std::string());
    std::string input, word, program;
    words >> input;
    while (words >> word) program = word;
    const bool postscript = input == "application/vnd.cups-postscript" || input == "application/postscript";
    if (!postscript) return {Reads::kOther, input};
    reading.filter = program;
  }
  return reading;
}

// The options the job's filters were started with (argv[5], which the
// scheduler logs at LogLevel debug): where a raster driver such as escpr or
// splix takes its type from, since the description's code for the type
// leaves the raster header's MediaType empty.
std::map<std::string, std::string> FilterOptions(const std::string& log, int job) {
  const std::string marker = "[Job " + std::to_string(job) + "] argv[5]=\"";
  const auto at = log.find(marker);
  if (at == std::string::npos) return {};
  const auto start = at + marker.size();
  const auto end = log.find('\n', start);
  std::string text = log.substr(start, end - start);
  if (!text.empty() && text.back() == '"') text.pop_back();
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(text.c_str(), 0, &parsed);
  std::map<std::string, std::string> options;
  for (int i = 0; i < count; ++i) options[parsed[i].name] = parsed[i].value;
  cupsFreeOptions(count, parsed);
  return options;
}

std::string Mm(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points * 25.4 / 72);
  return text;
}

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Width and length in millimetres.
using Dimensions = std::optional<std::pair<double, double>>;

// The description's size of that name, in millimetres.
std::string SizeOf(const std::filesystem::path& ppdFile, const std::string& name, Dimensions& dimensions) {
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  if (!ppd) return name;
  const ppd_size_t* size = ppdPageSize(ppd, name.c_str());
  const std::string text = size ? name + " " + Mm(size->width) + "x" + Mm(size->length) : name;
  if (size) dimensions = std::pair{size->width * 25.4 / 72, size->length * 25.4 / 72};
  ppdClose(ppd);
  return text;
}

// The choice the description marks as its default for option, or "".
std::string DefaultChoice(const std::filesystem::path& ppdFile, const char* option) {
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  if (!ppd) return {};
  const ppd_option_t* found = ppdFindOption(ppd, option);
  const std::string choice = found ? found->defchoice : "";
  ppdClose(ppd);
  return choice;
}

// What the PostScript's feature code chose for the type: MediaType, or a
// maker's own option for it (Brother's BRMediaType), which CUPS does not
// map the job's media-type to.
std::string TypeIn(const std::filesystem::path& ppdFile, std::map<std::string, std::string>& choices) {
  if (choices.contains("MediaType")) return choices["MediaType"];
  for (const auto& [option, choice] : choices) {
    if (option.ends_with("MediaType")) return "(no MediaType; " + option + " " + choice + ")";
  }
  ppd_file_t* ppd = ppdOpenFile(ppdFile.c_str());
  const bool described = ppd && ppdFindOption(ppd, "MediaType");
  if (ppd) ppdClose(ppd);
  return described ? "(none)" : "(the description has no type)";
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
  Dimensions dimensions;  // of the size, where it is read
};

// Whether the size the driver received is the one named, within the 0.5 mm
// a driver's table rounds to.
std::string SizeVerdict(const SheetSize& named, const Dimensions& got) {
  if (!got) return "(not read)";
  const bool right =
      std::abs(got->first - named.width / 100.0) <= 0.5 && std::abs(got->second - named.length / 100.0) <= 0.5;
  return right ? "yes" : "NO";
}

// The member's millimetres in an IPP media-col's text ("x-dimension=16200").
std::optional<double> MediaColMm(const std::string& col, const std::string& member) {
  const auto at = col.find(member + "=");
  if (at == std::string::npos) return std::nullopt;
  return std::atof(col.c_str() + at + member.size() + 1) / 100;
}

class Survey {
 public:
  void Run(const std::vector<std::string>& models) {
    test::IppEverywherePrinter everywhere(
        cups_.Folder() / "everywhere", {"iso_a4_210x297mm", "iso_c5_162x229mm", "iso_dl_110x220mm"},
        test::IppEverywherePrinter::CustomSizes::taken, {"auto", "tray-1", "by-pass-tray"}, {"stationery", "envelope"});
    std::printf(
        "model\tenvelope\tsize named\tdriver got size\tfeed asked\tdriver got feed\ttype asked\tdriver got "
        "type\tsize right\tnote\n");
    int index = 0;
    for (const std::string& model : models) {
      const std::string queue = "q" + std::to_string(++index);
      Reading reading;
      try {
        if (model == "everywhere") {
          cups_.AddEverywhereQueue(queue, everywhere.Uri());
        } else {
          cups_.AddDriverQueue(queue + "-model", model);
          const auto ppd = cups_.Folder() / "conf" / "ppd" / (queue + "-model.ppd");
          const std::string description = ReadFile(ppd);
          reading = ReadingOf(description);
          if (reading.reads == Reads::kRaster) {
            // The raster the filters make goes to the device as it is: what
            // the driver would have read.
            std::istringstream in(description);
            const auto copy = cups_.Folder() / (queue + ".ppd");
            std::ofstream out(copy);
            bool written = false;
            for (std::string line; std::getline(in, line);) {
              if (!line.starts_with("*cupsFilter")) {
                out << line << "\n";
              } else if (!written) {
                out << "*cupsFilter: \"application/vnd.cups-raster 0 -\"\n";
                written = true;
              }
            }
            out.close();
            cups_.AddDriverQueue(queue, copy.string());
          } else {
            cups_.AddDriverQueue(queue, model);
          }
        }
      } catch (const std::exception& e) {
        std::printf("%s\t-\t-\t-\t-\t-\t-\t-\t-\tno queue: %s\n", model.c_str(), e.what());
        continue;
      }
      for (const char* envelope : {"DL", "C5", "C6", "ZL"}) {
        Print(model, queue, reading, envelope, everywhere);
        std::fflush(stdout);
      }
    }
  }

 private:
  void Print(const std::string& model, const std::string& queue, const Reading& reading, const char* envelope,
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
      got = WhatTheDriverGot(queue, reading, jobs.back(), everywhere);
    }
    if (!reading.filter.empty() && reading.reads == Reads::kPostScript) {
      note += (note.empty() ? "" : "; ") + ("read behind " + reading.filter);
    }
    for (const std::string& warning : warnings) note += (note.empty() ? "" : "; ") + warning;
    const std::string named = settled.name.empty() ? "custom " + DescribeSize(settled.size) : settled.name;
    const auto asked = [](const std::string& keyword, const std::string& shown) {
      return keyword.empty() ? "(default: " + shown + ")" : keyword + (shown.empty() ? "" : " (" + shown + ")");
    };
    const std::string verdict = got.size.empty() ? "-" : SizeVerdict(settled.size, got.dimensions);
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", model.c_str(), envelope, named.c_str(), got.size.c_str(),
                asked(settled.source, settled.shownSource).c_str(), got.source.c_str(),
                asked(settled.type, settled.shownType).c_str(), got.type.c_str(), verdict.c_str(), note.c_str());
  }

  // The PostScript's size, feed and type: from its feature code, a custom
  // size from the numbers the code takes.
  static Received FromFeatures(const std::string& postscript, const std::filesystem::path& ppd) {
    Received got;
    auto choices = test::FeatureChoices(postscript);
    const std::string size = choices.contains("PageSize") ? choices["PageSize"] : choices["PageRegion"];
    if (!size.empty()) {
      got.size = SizeOf(ppd, size, got.dimensions);
    } else if (const auto at = postscript.find("%%BeginFeature: *CustomPageSize True\n"); at != std::string::npos) {
      // "340.157 623.622 0 0 0" follows: width and length in points.
      std::istringstream numbers(postscript.substr(postscript.find('\n', at) + 1, 80));
      double width = 0, length = 0;
      numbers >> width >> length;
      got.dimensions = std::pair{width * 25.4 / 72, length * 25.4 / 72};
      got.size = "CustomPageSize " + Mm(width) + "x" + Mm(length);
    } else if (const auto box = postscript.find("%%PageBoundingBox:"); box != std::string::npos) {
      // Without PageSize code the page sets its own size (CUPS's generic
      // description): the first page's box.
      std::istringstream numbers(postscript.substr(box + 18, 80));
      double left = 0, bottom = 0, right = 0, top = 0;
      numbers >> left >> bottom >> right >> top;
      got.dimensions = std::pair{(right - left) * 25.4 / 72, (top - bottom) * 25.4 / 72};
      got.size = "page's own " + Mm(right - left) + "x" + Mm(top - bottom) + " (no PageSize code)";
    } else {
      got.size = "(none)";
    }
    got.source = choices.contains("InputSlot") ? choices["InputSlot"] : "(none)";
    got.type = TypeIn(ppd, choices);
    return got;
  }

  Received WhatTheDriverGot(const std::string& queue, const Reading& reading, const test::CupsJob& job,
                            test::IppEverywherePrinter& everywhere) {
    const auto ppd = cups_.Folder() / "conf" / "ppd" / (queue + ".ppd");
    Received got;
    switch (reading.reads) {
      case Reads::kPostScript: got = FromFeatures(ReadFile(cups_.DeviceOutput(queue)), ppd); break;
      case Reads::kRaster: {
        const int fd = ::open(cups_.DeviceOutput(queue).c_str(), O_RDONLY);
        cups_raster_t* raster = fd >= 0 ? cupsRasterOpen(fd, CUPS_RASTER_READ) : nullptr;
        cups_page_header2_t header;
        if (raster && cupsRasterReadHeader2(raster, &header)) {
          got.size = Mm(header.PageSize[0]) + "x" + Mm(header.PageSize[1]);
          got.dimensions = std::pair{header.PageSize[0] * 25.4 / 72, header.PageSize[1] * 25.4 / 72};
          // Drivers read the feed from MediaPosition or MediaClass, the
          // type from MediaType or cupsMediaType, or, where the
          // description's code leaves them empty, from the options.
          got.source =
              SlotAt(ppd, header.MediaPosition) + (*header.MediaClass ? " " + std::string(header.MediaClass) : "");
          if (*header.MediaType) {
            got.type = std::string(header.MediaType) + " (" + std::to_string(header.cupsMediaType) + ")";
          } else {
            auto options = FilterOptions(cups_.ErrorLog(), job.id);
            const std::string byDefault = DefaultChoice(ppd, "MediaType");
            got.type = options.contains("MediaType") ? "options MediaType=" + options["MediaType"]
                       : options.empty()             ? "(header empty; no filter options logged)"
                       : byDefault.empty()           ? "(the description has no type)"
                                                     : "(none: default " + byDefault + ")";
          }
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
        const std::string output = ReadFile(cups_.DeviceOutput(queue));
        if (!test::FeatureChoices(output).empty()) {
          got = FromFeatures(output, ppd);
          break;
        }
        const std::string log = cups_.ErrorLog();
        const std::string marker = "[Job " + std::to_string(job.id) + "] Starting renderer with command:";
        const auto at = log.find(marker);
        if (at == std::string::npos) {
          got.size = got.source = got.type = "(no renderer)";
          break;
        }
        got.size = log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
        got.source = got.type = "(in the command)";
        // foo2zjs names a custom size in points: "-pCustom.340x623".
        if (const auto custom = got.size.find("-pCustom."); custom != std::string::npos) {
          double width = 0, length = 0;
          if (std::sscanf(got.size.c_str() + custom, "-pCustom.%lfx%lf", &width, &length) == 2) {
            got.dimensions = std::pair{width * 25.4 / 72, length * 25.4 / 72};
          }
        }
        break;
      }
      case Reads::kIpp: {
        const auto documents = everywhere.Documents();
        if (documents.empty()) break;
        const std::string received = everywhere.ReceivedAttributes(documents.back());
        const auto at = received.find("IPP_MEDIA_COL=");
        got.size = got.source = got.type =
            at == std::string::npos ? "(none)" : received.substr(at, received.find('\n', at) - at);
        const auto width = MediaColMm(got.size, "x-dimension"), length = MediaColMm(got.size, "y-dimension");
        if (width && length) got.dimensions = std::pair{*width, *length};
        break;
      }
      case Reads::kOther:
        got.size = got.source = got.type = "(not read: the driver takes " + reading.filter + ")";
        break;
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
