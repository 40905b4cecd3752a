#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/printer.h"

namespace quillora {

// Where the envelopes go: a named CUPS destination, a PDF file, or (both
// empty) the default destination.
struct PrintOutput {
  std::string printer;
  std::string pdfFile;
};

// Makes the printer object for an output; the executable passes the real
// printing service, tests a stand-in.
using OutputFactory = std::function<PrinterFactory(const PrintOutput& output)>;

struct PrintToolStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;  // show a progress line
};

// Exit statuses of quillora-print.
enum ExitStatus { kDone = 0, kRefused = 1, kBadUsage = 2, kServiceFailed = 3 };

// quillora-print [options] SETTINGS.ini; args exclude the program name.
int RunPrintTool(const std::vector<std::string>& args, const OutputFactory& makeOutput,
                 PrintToolStreams streams);

}  // namespace quillora
