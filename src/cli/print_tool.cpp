#include "cli/print_tool.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/address_list.h"
#include "core/auto_margins.h"
#include "core/build_info.h"
#include "core/envelope_layout.h"
#include "core/envelope_sizes.h"
#include "core/exception.h"
#include "core/print_command.h"
#include "core/settings.h"

namespace quillora {
namespace {

constexpr const char* kUsage =
    "Usage: quillora-print [options] SETTINGS.ini\n"
    "Prints the envelope that a Quillora settings file describes.\n"
    "\n"
    "  -P, --printer NAME  print on that CUPS destination instead of the default one\n"
    "  -o, --pdf FILE      write a PDF file instead of printing\n"
    "      --csv FILE      one envelope per row of an address list\n"
    "      --size NAME     envelope size with standard margins: B6, DL, ZL, C5, C4, C6\n"
    "  -h, --help          show this help\n"
    "      --version       show the version\n"
    "\n"
    "Exit status: 0 done, 1 refused input, 2 bad usage, 3 the printing service failed.\n";

struct Options {
  PrintOutput output;
  std::string csvFile;
  std::string size;
  std::string settingsFile;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> positional;
  const struct {
    const char* shortName;
    const char* longName;
    std::string& (*target)(Options&);
  } valued[] = {
      {"-P", "--printer", [](Options& o) -> std::string& { return o.output.printer; }},
      {"-o", "--pdf", [](Options& o) -> std::string& { return o.output.pdfFile; }},
      {nullptr, "--csv", [](Options& o) -> std::string& { return o.csvFile; }},
      {nullptr, "--size", [](Options& o) -> std::string& { return o.size; }},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    bool known = false;
    for (const auto& option : valued) {
      std::optional<std::string> value;
      const std::string longPrefix = std::string(option.longName) + "=";
      if (arg == option.longName || (option.shortName && arg == option.shortName)) {
        if (i + 1 >= args.size()) return UsageError{"option " + arg + " needs a value"};
        value = args[++i];
      } else if (arg.rfind(longPrefix, 0) == 0) {
        value = arg.substr(longPrefix.size());
      } else {
        continue;
      }
      known = true;
      option.target(options) = *value;
      break;
    }
    if (!known) return UsageError{"unknown option " + arg};
  }
  if (options.help || options.version) return options;
  if (positional.size() != 1) return UsageError{"give exactly one settings file"};
  if (!options.output.printer.empty() && !options.output.pdfFile.empty()) {
    return UsageError{"--printer and --pdf exclude each other"};
  }
  options.settingsFile = positional.front();
  return options;
}

// A refused envelope of an address list, named by line and, where the list
// holds the field, by column.
std::string DescribeRowRefusal(const std::string& csvFile, const AddressList& list, const AddressList::Row& row,
                               const Refusal& refusal) {
  std::string where = csvFile + ":" + std::to_string(row.line);
  std::string what = FromTexts(refusal.message);
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    if (list.columns[c]->key == refusal.field) return where + ":" + std::to_string(c + 1) + ": " + what + " (" + std::string(refusal.field) + ")";
  }
  return where + ": " + what + " (" + std::string(refusal.field) + " from the settings file)";
}

}  // namespace

int RunPrintTool(const std::vector<std::string>& args, const OutputFactory& makeOutput, PrintToolStreams io) {
  const auto parsed = ParseArguments(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    io.err << "quillora-print: " << usage->message << "\n" << kUsage;
    return kBadUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    io.out << kUsage;
    return kDone;
  }
  if (options.version) {
    io.out << "quillora-print " << kVersion << "\n";
    return kDone;
  }

  const auto refuse = [&](const std::string& message) {
    io.err << "quillora-print: " << message << "\n";
    return kRefused;
  };

  // The window starts empty without its file; a printer without one has nothing to print.
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.settingsFile, error) || !std::ifstream(options.settingsFile)) {
    return refuse("cannot read the settings file " + options.settingsFile);
  }
  EnvelopeFields fields;
  WindowPosition unused;
  LoadSettings(options.settingsFile, fields, unused, {}, {}, {});

  if (!options.size.empty()) {
    const auto size = FindEnvelopeSize(options.size);
    if (!size) return refuse("unknown envelope size " + options.size + " (B6, DL, ZL, C5, C4, C6)");
    fields.EnvelopeLength = std::to_string(size->length);
    fields.EnvelopeWidth = std::to_string(size->width);
    AutoMarginsCommand(fields, [](const Texts&) {});
  }

  std::vector<EnvelopePage> pages;
  if (options.csvFile.empty()) {
    auto layout = LayOutEnvelope(fields, kWebAddress);
    if (const auto* refusal = std::get_if<Refusal>(&layout)) return refuse(FromTexts(refusal->message));
    pages.push_back(std::get<EnvelopePage>(std::move(layout)));
  } else {
    const auto read = ReadAddressListFile(options.csvFile);
    if (const auto* error = std::get_if<AddressListError>(&read)) {
      return refuse(options.csvFile + (error->line ? ":" + std::to_string(error->line) : std::string()) +
                    (error->column ? ":" + std::to_string(error->column) : std::string()) + ": " + error->message);
    }
    const AddressList& list = std::get<AddressList>(read);
    for (const AddressList::Row& row : list.rows) {
      auto layout = LayOutEnvelope(list.Apply(fields, row), kWebAddress);
      if (const auto* refusal = std::get_if<Refusal>(&layout)) {
        return refuse(DescribeRowRefusal(options.csvFile, list, row, *refusal));
      }
      EnvelopePage& page = pages.emplace_back(std::get<EnvelopePage>(std::move(layout)));
      if (page.paperLength != pages.front().paperLength || page.paperWidth != pages.front().paperWidth) {
        return refuse(options.csvFile + ":" + std::to_string(row.line) +
                      ": the envelope size differs from the first row's; one list prints on one size");
      }
    }
    if (pages.empty()) return refuse(options.csvFile + ": the address list has no envelopes");
  }

  SetPrinterFactory(makeOutput(options.output));
  try {
    PrintEnvelopes(pages, [&](std::size_t done) {
      if (io.errIsTerminal) io.err << "\rprinting envelope " << done << " of " << pages.size() << std::flush;
    });
  } catch (const Exception& e) {
    if (io.errIsTerminal) io.err << "\n";
    io.err << "quillora-print: " << e.what() << "\n";
    ReleasePrinter();
    return kServiceFailed;
  }
  ReleasePrinter();
  if (io.errIsTerminal) io.err << "\n";
  io.out << pages.size() << (pages.size() == 1 ? " envelope\n" : " envelopes\n");
  return kDone;
}

}  // namespace quillora
