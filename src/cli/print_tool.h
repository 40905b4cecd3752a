#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/outcome.h"
#include "cli/print_output.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/item_warning.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer.h"

namespace quillora {

// Makes the printer object for an output; the executable passes the real
// printing service, tests a stand-in.
using OutputFactory = std::function<PrinterFactory(const PrintOutput& output)>;

// One envelope as the bytes of a PNG image at dpi, for the file named; with
// outline, the envelope's edges and postcode boxes are drawn in, and with
// the postal check the post office's zones shaded. Raises Exception.
using PreviewWriter = std::function<std::string(const EnvelopePage& page, const std::string& file, int dpi,
                                                bool outline, PostalCheck postal)>;

// What on an envelope would print wrongly: characters its face lacks, items
// that run past its edges, with the postal check what the post office
// could misread. Raises Exception.
using PageChecker = std::function<std::vector<ItemWarning>(const EnvelopePage& page, PostalCheck postal)>;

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

// quillora-print [options] SETTINGS.ini; args exclude the program name.
// Returns its ExitStatus.
int RunPrintTool(const std::vector<std::string>& args, const PrintToolServices& services, PrintToolStreams streams);

}  // namespace quillora
