#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/options/option_table.h"
#include "cli/outcome.h"
#include "cli/print_output.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/vertical_positions.h"
#include "core/lists/row_ranges.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer_calibration.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {

// A command line of quillora-print, checked.
struct Options {
  PrintOutput output;  // its destination, PDF file and job options
  std::string pngFile;
  int dpi = kDefaultPreviewDpi;
  bool outline = false;
  std::string csvFile;
  std::string sheet;  // of a spreadsheet; empty for its first
  RowRanges rows;
  std::size_t perJob = 0;  // 0: the whole list in one job
  bool progress = false;
  bool skipBadRows = false;  // print a list's good rows when some are bad
  // The address book's.
  std::string contact, group, importContacts, exportContacts;
  std::string sender;  // a sender's label or name
  bool defaultSender = false;
  std::string listShownAs;  // a group's list, as messages call it
  std::string size;
  NoticeLine notice = NoticeLine::kPrinted;
  PostalCheck postalCheck = PostalCheck::kOn;
  // After the recipient's name, UTF-8; a contact's own word where not given.
  std::optional<std::string> nameWord;
  bool postalLayout = false;  // --size with the sender clear of the barcode zone
  Addressing addressing = Addressing::kDomestic;
  std::optional<Texts> country, senderCountry;  // in place of the fields' own
  bool vertical = false;                        // written top to bottom, right to left
  // --vertical-set, in millimetres, over the positions kept for the size.
  std::vector<std::pair<const VerticalPositionKey*, double>> verticalSets;
  std::vector<std::pair<const FieldKey*, Texts>> sets;
  std::string writeSettings;
  std::string settingsFile;
  bool help = false;
  bool version = false;
  // Printers.
  bool wait = true;
  // How long each job may wait on the scheduler, its outcome included.
  std::chrono::seconds patience{kSchedulerPatience};
  bool testPage = false;
  std::optional<PrinterCalibration> calibrate;
};

// The options of a command line (args exclude the program name), or what is
// wrong with it; each check names the options it is about.
std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args);

}  // namespace quillora
