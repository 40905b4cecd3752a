#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "core/envelope/envelope_page.h"
#include "core/envelope/item_warning.h"
#include "core/printing/printer.h"

namespace quillora {

// Where the envelopes go: a named CUPS destination, a PDF file, or (both
// empty) the default destination.
struct PrintOutput {
  std::string printer;
  std::string pdfFile;
  // For a printer: the job's name in the queue, how long to wait for the
  // scheduler's verdict (zero hands the job over), and who hears of it.
  std::string jobName;
  std::chrono::milliseconds wait{0};
  std::function<void(const std::string& message)> warning;
  std::function<void(const std::string& printer, int job)> submitted;
  // CUPS job options from -O and --copies.
  std::vector<std::pair<std::string, std::string>> jobOptions;
};

// Makes the printer object for an output; the executable passes the real
// printing service, tests a stand-in.
using OutputFactory = std::function<PrinterFactory(const PrintOutput& output)>;

// Writes one envelope as a PNG image at dpi; with outline, the envelope's
// edges and postcode boxes are drawn in. Raises Exception.
using PreviewWriter = std::function<void(const EnvelopePage& page, const std::string& file, int dpi, bool outline)>;

// What on an envelope would print wrongly: characters its face lacks, items
// that run past its edges. Raises Exception.
using PageChecker = std::function<std::vector<ItemWarning>(const EnvelopePage& page)>;

// What quillora-print draws with; without a checker nothing is checked.
struct PrintToolServices {
  OutputFactory printer;
  PreviewWriter preview;
  PageChecker check;
};

struct PrintToolStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // show a progress line
};

// Exit statuses of quillora-print.
enum ExitStatus { kDone = 0, kRefused = 1, kBadUsage = 2, kServiceFailed = 3 };

// quillora-print [options] SETTINGS.ini; args exclude the program name.
int RunPrintTool(const std::vector<std::string>& args, const PrintToolServices& services, PrintToolStreams streams);

// The file of the index-th (from 1) of count preview images: file itself for
// one, otherwise numbered before the extension ("env.png" -> "env-07.png").
std::string PreviewFileName(const std::string& file, std::size_t index, std::size_t count);

}  // namespace quillora
