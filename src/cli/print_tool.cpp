#include "cli/print_tool.h"

#include <QChar>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "cli/envelopes.h"
#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/test_page.h"
#include "core/files/atomic_file.h"
#include "core/printing/calibration_refusal.h"
#include "core/printing/print_command.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

constexpr int kDefaultPreviewDpi = 150;
// A C4 sheet is then about 170 MB in memory.
constexpr int kMaxPreviewDpi = 600;
// Long enough for a queue that is busy with other jobs.
constexpr std::chrono::seconds kJobWait{120};

std::string Utf8(const QString& text) { return text.toStdString(); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// "B6, DL, ..." from the size table.
std::string SizeNames() {
  std::string names;
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    names += (names.empty() ? "" : ", ") + std::string(size.name);
  }
  return names;
}

std::string Usage() {
  return Utf8(QCoreApplication::translate(
                  "quillora-print",
                  "Usage: quillora-print [options] SETTINGS.ini\n"
                  "Prints the envelope that a Quillora settings file describes.\n"
                  "\n"
                  "  -P, --printer NAME     print on that CUPS destination instead of the default one\n"
                  "  -o, --pdf FILE         write a PDF file instead of printing\n"
                  "      --png FILE         write a preview image instead of printing (numbered for a list)\n"
                  "      --dpi N            resolution of the preview, 1 to %1 (default %2)\n"
                  "      --outline          draw the envelope's edges and postcode boxes into the preview\n"
                  "      --csv FILE         one envelope per row of an address list\n"
                  "      --size NAME        envelope size with standard margins: %3\n"
                  "      --set KEY=VALUE    use VALUE for the field KEY (repeatable)\n"
                  "      --copies N         print N copies of each envelope (1 to 999)\n"
                  "  -O NAME=VALUE          pass a CUPS job option on, such as -O media-source=manual\n"
                  "      --write-settings FILE\n"
                  "                         write the fields, after --size and --set, to a new settings\n"
                  "                         file and print nothing; SETTINGS.ini is then optional\n"
                  "      --no-wait          hand the job to the printer and return at once; by default\n"
                  "                         wait until the scheduler says it is printed\n"
                  "      --test-page        print a calibration sheet for the envelope size instead\n"
                  "      --calibrate        store the printer's calibration in SETTINGS.ini, print nothing:\n"
                  "      --shift-right MM   move everything right (negative: left) on this printer\n"
                  "      --shift-down MM    move everything down (negative: up) on this printer\n"
                  "      --turn DEGREES     0, or 180 for a printer fed envelopes the other way round\n"
                  "  -h, --help             show this help\n"
                  "      --version          show the version\n"
                  "\n"
                  "Exit status: 0 done, 1 refused input, 2 bad usage, 3 the printing service failed.\n")
                  .arg(QString::number(kMaxPreviewDpi), QString::number(kDefaultPreviewDpi), Q(SizeNames())));
}

struct Options {
  PrintOutput output;
  std::string pngFile;
  int dpi = kDefaultPreviewDpi;
  bool outline = false;
  std::string csvFile;
  std::string size;
  std::vector<std::pair<const FieldKey*, Texts>> sets;
  std::string writeSettings;
  std::string settingsFile;
  bool help = false;
  bool version = false;
  // Printers.
  bool wait = true;
  bool testPage = false;
  std::optional<PrinterCalibration> calibrate;
};

struct UsageError {
  std::string message;
};

constexpr int kMaxCopies = 999;

// A job option as a plain name and value: nothing a shell, the scheduler's
// option syntax or a filter could read as more than one option.
bool PlainJobOption(std::string_view name, std::string_view value) {
  const auto plain = [](std::string_view text, bool name) {
    if (text.empty() || text.size() > 127) return false;
    for (const char c : text) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      (!name && ((c >= 'A' && c <= 'Z') || c == '_' || c == '.'));
      if (!ok) return false;
    }
    return true;
  };
  return plain(name, true) && plain(value, false) && name.front() != '-';
}

// What the sheet and its turn depend on, and copies, which has its own option.
bool ReservedJobOption(std::string_view name) {
  for (const std::string_view reserved : {"media", "media-col", "orientation-requested", "landscape", "print-scaling",
                                          "fit-to-page", "scaling", "number-up", "copies", "sides"}) {
    if (name == reserved) return true;
  }
  return false;
}

std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption printer({"P", "printer"}, {}, "NAME");
  const QCommandLineOption pdf({"o", "pdf"}, {}, "FILE");
  const QCommandLineOption png("png", {}, "FILE");
  const QCommandLineOption dpi("dpi", {}, "N");
  const QCommandLineOption outline("outline");
  const QCommandLineOption csv("csv", {}, "FILE");
  const QCommandLineOption size("size", {}, "NAME");
  const QCommandLineOption set("set", {}, "KEY=VALUE");
  const QCommandLineOption writeSettings("write-settings", {}, "FILE");
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version("version");
  parser.addOptions({printer, pdf, png, dpi, outline, csv, size, set, writeSettings, help, version});
  const QCommandLineOption noWait("no-wait");
  const QCommandLineOption testPage("test-page");
  const QCommandLineOption calibrate("calibrate");
  const QCommandLineOption shiftRight("shift-right", {}, "MM");
  const QCommandLineOption shiftDown("shift-down", {}, "MM");
  const QCommandLineOption turn("turn", {}, "DEGREES");
  parser.addOptions({noWait, testPage, calibrate, shiftRight, shiftDown, turn});
  const QCommandLineOption copies("copies", {}, "N");
  const QCommandLineOption jobOption("O", {}, "NAME=VALUE");
  parser.addOptions({copies, jobOption});

  QStringList arguments{QStringLiteral("quillora-print")};
  for (const std::string& arg : args) arguments << QString::fromStdString(arg);
  if (!parser.parse(arguments)) return UsageError{Utf8(parser.errorText())};

  Options options;
  options.help = parser.isSet(help);
  options.version = parser.isSet(version);
  if (options.help || options.version) return options;

  // A value given twice is a slip, not a choice of the last one.
  for (const QCommandLineOption* single :
       {&printer, &pdf, &png, &dpi, &csv, &size, &writeSettings, &shiftRight, &shiftDown, &turn, &copies}) {
    if (parser.values(*single).size() > 1) {
      return UsageError{
          Utf8(QCoreApplication::translate("quillora-print", "%1 is given twice").arg("--" + single->names().last()))};
    }
    if (parser.isSet(*single) && parser.value(*single).isEmpty()) {
      return UsageError{
          Utf8(QCoreApplication::translate("quillora-print", "%1 needs a value").arg("--" + single->names().last()))};
    }
  }
  options.output.printer = Utf8(parser.value(printer));
  options.output.pdfFile = Utf8(parser.value(pdf));
  options.pngFile = Utf8(parser.value(png));
  options.outline = parser.isSet(outline);
  options.csvFile = Utf8(parser.value(csv));
  options.size = Utf8(parser.value(size));
  options.writeSettings = Utf8(parser.value(writeSettings));
  for (const QString& assignment : parser.values(set)) {
    const qsizetype equals = assignment.indexOf('=');
    const FieldKey* field = equals > 0 ? FindField(Utf8(assignment.left(equals))) : nullptr;
    if (!field) {
      return UsageError{
          Utf8(QCoreApplication::translate("quillora-print", "--set takes KEY=VALUE with a field's key, not '%1'")
                   .arg(Q(Excerpt(Utf8(assignment)))))};
    }
    options.sets.emplace_back(field, ToTexts(Utf8(assignment.mid(equals + 1))));
  }

  const QStringList positional = parser.positionalArguments();
  const bool settingsOptional = !options.writeSettings.empty();
  if (positional.size() > 1 || (positional.isEmpty() && !settingsOptional)) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "give exactly one settings file"))};
  }
  if (!positional.isEmpty()) options.settingsFile = Utf8(positional.front());

  const int outputs = !options.output.printer.empty() + !options.output.pdfFile.empty() + !options.pngFile.empty();
  if (outputs > 1) {
    return UsageError{
        Utf8(QCoreApplication::translate("quillora-print", "--printer, --pdf and --png exclude each other"))};
  }
  if (settingsOptional && (outputs > 0 || !options.csvFile.empty())) {
    return UsageError{Utf8(QCoreApplication::translate(
        "quillora-print", "--write-settings prints nothing; it goes without --printer, --pdf, --png and --csv"))};
  }
  if (options.pngFile.empty() && (options.outline || parser.isSet(dpi))) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "--dpi and --outline go with --png"))};
  }
  options.wait = !parser.isSet(noWait);
  options.testPage = parser.isSet(testPage);
  if (parser.isSet(calibrate)) {
    PrinterCalibration& c = options.calibrate.emplace();
    for (const auto& [option, target] : {std::pair{&shiftRight, &c.shiftRight}, std::pair{&shiftDown, &c.shiftDown}}) {
      if (!parser.isSet(*option)) continue;
      const std::string text = Utf8(parser.value(*option));
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *target);
      if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(*target)) {
        return UsageError{
            Utf8(QCoreApplication::translate("quillora-print", "%1 takes millimetres, such as 1.5 or -0.5")
                     .arg("--" + option->names().last()))};
      }
    }
    const QString degrees = parser.value(turn);
    if (parser.isSet(turn) && degrees != "0" && degrees != "180") {
      return UsageError{Utf8(QCoreApplication::translate("quillora-print", "--turn takes 0 or 180"))};
    }
    c.turn = degrees == "180";
    if (settingsOptional || !options.pngFile.empty() || !options.output.pdfFile.empty() || !options.csvFile.empty() ||
        options.testPage || positional.isEmpty()) {
      return UsageError{Utf8(QCoreApplication::translate(
          "quillora-print", "--calibrate prints nothing; it takes SETTINGS.ini and at most --printer"))};
    }
  } else if (parser.isSet(shiftRight) || parser.isSet(shiftDown) || parser.isSet(turn)) {
    return UsageError{Utf8(
        QCoreApplication::translate("quillora-print", "--shift-right, --shift-down and --turn go with --calibrate"))};
  }
  if (options.testPage && (!options.csvFile.empty() || settingsOptional)) {
    return UsageError{
        Utf8(QCoreApplication::translate("quillora-print", "--test-page goes without --csv and --write-settings"))};
  }
  for (const QString& assignment : parser.values(jobOption)) {
    const std::string text = Utf8(assignment);
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals), value = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (!PlainJobOption(name, value)) {
      return UsageError{Utf8(QCoreApplication::translate(
                                 "quillora-print", "-O takes NAME=VALUE of letters, digits, '-', '_' and '.', not '%1'")
                                 .arg(Q(Excerpt(text))))};
    }
    if (ReservedJobOption(name)) {
      return UsageError{
          Utf8(QCoreApplication::translate("quillora-print", "-O %1 is set by quillora-print itself").arg(Q(name)))};
    }
    options.output.jobOptions.emplace_back(name, value);
  }
  if (parser.isSet(copies)) {
    const std::string text = Utf8(parser.value(copies));
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > kMaxCopies) {
      return UsageError{Utf8(QCoreApplication::translate("quillora-print", "--copies takes a whole number from 1 to %1")
                                 .arg(QString::number(kMaxCopies)))};
    }
    options.output.jobOptions.emplace_back("copies", text);
  }
  if (!options.output.jobOptions.empty() && (!options.output.pdfFile.empty() || !options.pngFile.empty())) {
    return UsageError{Utf8(
        QCoreApplication::translate("quillora-print", "--copies and -O go with a printer, not with --pdf or --png"))};
  }
  if (parser.isSet(dpi)) {
    const std::string text = Utf8(parser.value(dpi));
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), options.dpi);
    if (error != std::errc() || end != text.data() + text.size() || options.dpi < 1 || options.dpi > kMaxPreviewDpi) {
      return UsageError{Utf8(QCoreApplication::translate("quillora-print", "--dpi takes a whole number from 1 to %1")
                                 .arg(QString::number(kMaxPreviewDpi)))};
    }
  }
  return options;
}

// "Addr1: U+2F24 (⼤) is not in the printing font", "Name1 runs 4.2 mm past
// the envelope's right edge".
std::string DescribeWarning(const ItemWarning& warning) {
  const QString item = warning.field.empty() ? QCoreApplication::translate("quillora-print", "the notice line")
                                             : Q(std::string(warning.field));
  if (warning.kind == ItemWarning::Kind::MissingCharacter) {
    char hex[8] = {};
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(warning.character), 16).ptr;
    std::string code(hex, end);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    code.insert(0, code.size() < 4 ? 4 - code.size() : 0, '0');
    const char32_t character = warning.character;
    const QString shown = QChar::isPrint(character) ? " (" + QString::fromUcs4(&character, 1) + ")" : QString();
    return Utf8(QCoreApplication::translate("quillora-print", "%1: U+%2%3 is not in the printing font")
                    .arg(item, Q(code), shown));
  }
  const QString millimetres = Q(FormatNumber(std::round(warning.millimetres * 10) / 10, "."));
  return warning.kind == ItemWarning::Kind::PastRightEdge
             ? Utf8(QCoreApplication::translate("quillora-print", "%1 runs %2 mm past the envelope's right edge")
                        .arg(item, millimetres))
             : Utf8(QCoreApplication::translate("quillora-print", "%1 runs %2 mm past the envelope's bottom edge")
                        .arg(item, millimetres));
}

// A target we may not replace (a device, a FIFO, another user's link) is the
// user's input at fault; any other failure is the service's.
int FailureStatus(const Exception& e) {
  const auto* file = dynamic_cast<const FileWriteError*>(&e);
  return file && file->kind() != FileWriteError::Kind::kFailed ? kRefused : kServiceFailed;
}

}  // namespace

int RunPrintTool(const std::vector<std::string>& args, const PrintToolServices& services, PrintToolStreams io) {
  const auto parsed = ParseArguments(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    io.err
        << "quillora-print: "
        << Utf8(QCoreApplication::translate("quillora-print", "%1 (see quillora-print --help)").arg(Q(usage->message)))
        << "\n";
    return kBadUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    io.out << Usage();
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

  EnvelopeFields fields;
  if (!options.settingsFile.empty()) {
    // The window starts empty without its file; a printer without one has nothing to print.
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.settingsFile, error) || !std::ifstream(options.settingsFile)) {
      return refuse(Utf8(QCoreApplication::translate("quillora-print", "cannot read the settings file %1")
                             .arg(Q(options.settingsFile))));
    }
    try {
      if (const auto stored = ReadSettings(options.settingsFile)) fields = stored->fields;
    } catch (const Exception& e) {
      return refuse(e.what());
    }
  }

  if (!options.size.empty()) {
    const auto size = FindEnvelopeSize(options.size);
    if (!size) {
      return refuse(Utf8(QCoreApplication::translate("quillora-print", "unknown envelope size %1 (%2)")
                             .arg(Q(Excerpt(options.size)), Q(SizeNames()))));
    }
    fields.EnvelopeLength = std::to_string(size->length);
    fields.EnvelopeWidth = std::to_string(size->width);
    AutoMarginsCommand(fields, [](const Texts&) {});
  }
  for (const auto& [field, value] : options.sets) fields.*field->member = value;

  if (!options.writeSettings.empty()) {
    std::error_code error;
    if (std::filesystem::symlink_status(options.writeSettings, error).type() != std::filesystem::file_type::not_found) {
      return refuse(
          Utf8(QCoreApplication::translate("quillora-print", "%1 exists already; --write-settings makes a new file")
                   .arg(Q(options.writeSettings))));
    }
    try {
      SaveSettings(options.writeSettings, fields, 0, 0);
    } catch (const Exception& e) {
      io.err << "quillora-print: " << e.what() << "\n";
      return FailureStatus(e);
    }
    return kDone;
  }

  if (options.calibrate) {
    try {
      SetPrinterFactory(services.printer(options.output));
      std::string printer, driver, port;
      DeviceModeHandle handle = 0;
      Printer()->GetPrinter(printer, driver, port, handle);
      ReleasePrinter();
      WriteCalibration(options.settingsFile, printer, *options.calibrate);
      io.out << Utf8(QCoreApplication::translate("quillora-print", "%1: shift right %2 mm, down %3 mm, turn %4")
                         .arg(Q(printer), Q(FormatNumber(options.calibrate->shiftRight, ".")),
                              Q(FormatNumber(options.calibrate->shiftDown, ".")),
                              QString::number(options.calibrate->turn ? 180 : 0)))
             << "\n";
    } catch (const Exception& e) {
      ReleasePrinter();
      io.err << "quillora-print: " << e.what() << "\n";
      return kServiceFailed;
    }
    return kDone;
  }

  // Warnings only: the envelope still prints as the window would print it.
  const auto warn = [&](const EnvelopePage& page, const std::string& origin) {
    if (!services.check) return;
    for (const ItemWarning& warning : services.check(page)) {
      io.err << "quillora-print: "
             << Utf8(QCoreApplication::translate("quillora-print", "warning: %1: %2")
                         .arg(Q(origin), Q(DescribeWarning(warning))))
             << "\n";
    }
  };
  std::optional<std::variant<Envelopes, std::string>> checked;
  try {
    checked = Envelopes::Check(options.settingsFile, options.csvFile, fields, warn);
  } catch (const Exception& e) {
    io.err << "quillora-print: " << e.what() << "\n";
    return kServiceFailed;
  }
  if (const auto* refusal = std::get_if<std::string>(&*checked)) return refuse(*refusal);
  Envelopes& envelopes = std::get<Envelopes>(*checked);
  const std::size_t count = envelopes.count();
  // The test page takes the envelope's sheet and outline, none of its texts.
  std::optional<EnvelopePage> testPage;
  if (options.testPage) testPage = TestPage(*envelopes.Next());
  const auto next = [&]() -> std::optional<EnvelopePage> {
    return options.testPage ? std::exchange(testPage, std::nullopt) : envelopes.Next();
  };

  if (!options.pngFile.empty()) {
    try {
      for (std::size_t i = 1; const auto page = next(); ++i) {
        services.preview(*page, PreviewFileName(options.pngFile, i, count), options.dpi, options.outline);
      }
    } catch (const Exception& e) {
      io.err << "quillora-print: " << e.what() << "\n";
      return FailureStatus(e);
    }
    const QString previews = QString::number(count);
    io.out << (count == 1 ? Utf8(QCoreApplication::translate("quillora-print", "%1 preview").arg(previews))
                          : Utf8(QCoreApplication::translate("quillora-print", "%1 previews").arg(previews)))
           << "\n";
    return kDone;
  }

  PrintOutput output = options.output;
  // The queue's job name stays English, the same for every user of the printer.
  const std::string job =
      options.testPage ? "test page" : std::to_string(count) + (count == 1 ? " envelope" : " envelopes");
  const QString number = QString::number(count);
  const std::string what = options.testPage ? Utf8(QCoreApplication::translate("quillora-print", "test page"))
                           : count == 1
                               ? Utf8(QCoreApplication::translate("quillora-print", "%1 envelope").arg(number))
                               : Utf8(QCoreApplication::translate("quillora-print", "%1 envelopes").arg(number));
  output.jobName = "quillora: " + job;
  output.wait = options.wait ? kJobWait : std::chrono::milliseconds(0);
  output.warning = [&](const std::string& message) {
    io.err << "quillora-print: " << Utf8(QCoreApplication::translate("quillora-print", "warning: %1").arg(Q(message)))
           << "\n";
  };
  std::string submitted;
  output.submitted = [&](const std::string& printer, int job) {
    submitted = Utf8(QCoreApplication::translate("quillora-print", "%1 on %2: %3")
                         .arg(Q(printer + "-" + std::to_string(job)), Q(printer), Q(what)));
  };
  // A PDF file is not a printer and has no calibration.
  const CalibrationLookup calibration =
      output.pdfFile.empty() && !options.settingsFile.empty() ? CalibrationFrom(options.settingsFile) : nullptr;
  SetPrinterFactory(services.printer(output));
  try {
    PrintEnvelopes(
        next,
        [&](std::size_t done) {
          if (io.errIsTerminal) {
            io.err << "\r"
                   << Utf8(QCoreApplication::translate("quillora-print", "printing envelope %1 of %2")
                               .arg(QString::number(done), number))
                   << std::flush;
          }
        },
        calibration);
  } catch (const CalibrationRefusal& e) {
    ReleasePrinter();
    return refuse(e.what());
  } catch (const Exception& e) {
    if (io.errIsTerminal) io.err << "\n";
    io.err << "quillora-print: " << e.what() << "\n";
    ReleasePrinter();
    return FailureStatus(e);
  }
  ReleasePrinter();
  if (io.errIsTerminal) io.err << "\n";
  if (!submitted.empty()) io.err << "quillora-print: " << submitted << "\n";
  io.out << what << "\n";
  return kDone;
}

std::string PreviewFileName(const std::string& file, std::size_t index, std::size_t count) {
  if (count == 1) return file;
  const std::size_t slash = file.rfind('/');
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1 || dot == 0) {
    dot = file.size();
  }
  std::string number = std::to_string(index);
  number.insert(0, std::to_string(count).size() - number.size(), '0');
  return file.substr(0, dot) + "-" + number + file.substr(dot);
}

}  // namespace quillora
