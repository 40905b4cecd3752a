/*
 * Turns the command line into checked Options. ParseArguments takes the raw GivenOptions from
 * ReadCommandLine and returns at once for --help or --version. Otherwise it copies the values that
 * need no check with TakeValues, then runs the checking steps in a fixed order. Each step reads
 * GivenOptions and the partly filled Options and returns the first UsageError it finds. Later
 * steps rely on fields that earlier ones set, such as the output choices TakeValues stores, so
 * moving a step changes both which fault is told and what that step can see.
 */
#include "cli/options/options.h"

#include <QCoreApplication>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cli/messages/qt_text.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

using Check = std::optional<UsageError>;

// Wraps a translated message in a UsageError, converted to UTF-8.
UsageError Wrong(const QString& message) { return UsageError{Utf8(message)}; }

// The whole text as a number of T, or nothing.
template <class T>
std::optional<T> Number(const QString& value) {
  const std::string text = Utf8(value);
  T number{};
  // std::from_chars skips no spaces and takes no leading "+", and the end check rejects trailing
  // text. So "12" gives 12, while " 12", "+12", "12mm" and an empty text give nothing, as does a
  // value that overflows T.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<int> WholeNumber(const QString& value, int least, int most) {
  const auto number = Number<int>(value);
  // Bounds are inclusive: with kMaxCopies 999, "999" passes and "1000" or "0" gives nothing.
  return number && *number >= least && *number <= most ? number : std::nullopt;
}

// A job option as a plain name and value: nothing a shell, the scheduler's
// option syntax or a filter could read as more than one option.
bool PlainJobOption(std::string_view name, std::string_view value) {
  // The name may hold only lowercase ASCII letters, digits and "-", and must not start with "-";
  // the value and the name are further held to PlainKeyword.
  const bool plainName = std::all_of(
      name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
  return plainName && PlainKeyword(name) && PlainKeyword(value) && name.front() != '-';
}

// What the sheet and its turn depend on, and copies, which has its own option.
bool ReservedJobOption(std::string_view name) {
  // These are names quillora-print sets for each job itself; TakeJobOptions says so in its error
  // instead of listing the allowed names.
  for (const std::string_view reserved :
       {"media", "media-col", "orientation-requested", "landscape", "print-scaling", "copies", "sides"}) {
    if (name == reserved) return true;
  }
  return false;
}

// The options that cannot change which envelopes print, nor where on the
// sheet: the feed, the type, the output bin, quality, colour and when the
// job runs; and sides=one-sided. Any other (page-ranges, page-set, mirror,
// number-up, a PPD's PageSize, ...) could.
constexpr std::string_view kHarmlessJobOptions[] = {
    "media-source", "media-type", "output-bin", "print-quality", "print-color-mode", "job-priority", "job-hold-until"};

bool HarmlessJobOption(std::string_view name, std::string_view value) {
  // "sides" passes only as "one-sided". "sides=two-sided-long-edge" is refused here and then, as
  // "sides" is reserved, reported as set by quillora-print itself.
  if (name == "sides") return value == "one-sided";
  return std::find(std::begin(kHarmlessJobOptions), std::end(kHarmlessJobOptions), name) !=
         std::end(kHarmlessJobOptions);
}

// Builds the allowed -O names for the error message, joined with ", " and ending with
// sides=one-sided, which HarmlessJobOption allows besides the table.
QString HarmlessJobOptions() {
  QStringList names;
  for (const std::string_view name : kHarmlessJobOptions) names << Q(std::string(name));
  return names.join(", ") + ", sides=one-sided";
}

int OutputCount(const Options& options) {
  // Counts how many of --printer, --pdf and --png are given by adding the bools for non-empty
  // strings, from 0 to 3.
  return !options.output.where.destination.empty() + !options.output.where.pdfFile.empty() + !options.pngFile.empty();
}

// The values no check is about on their own.
void TakeValues(const GivenOptions& given, Options& options) {
  // An option not given arrives as an empty string and is stored empty, which later steps read as
  // absent.
  options.output.where.destination = Utf8(given.printer);
  options.output.where.pdfFile = Utf8(given.pdf);
  options.pngFile = Utf8(given.png);
  options.outline = given.outline;
  options.csvFile = Utf8(given.csv);
  options.size = Utf8(given.size);
  options.notice = given.noNotice ? NoticeLine::kLeftOut : NoticeLine::kPrinted;
  options.postalCheck = given.noPostalCheck ? PostalCheck::kOff : PostalCheck::kOn;
  options.postalLayout = given.gbLayout;
  options.addressing = given.international ? Addressing::kInternational : Addressing::kDomestic;
  // The countries are stored only when given, so CheckOutputs can test the optional itself, not
  // its text.
  if (!given.country.isEmpty()) options.country = ToTexts(Utf8(given.country));
  if (!given.senderCountry.isEmpty()) options.senderCountry = ToTexts(Utf8(given.senderCountry));
  options.vertical = given.vertical;
  // "none" becomes an empty word, which differs from leaving --name-word out, as then nameWord
  // stays unset; CheckOutputs tests any given word with IsNameWord.
  if (!given.nameWord.isEmpty()) options.nameWord = given.nameWord == "none" ? std::string() : Utf8(given.nameWord);
  options.writeSettings = Utf8(given.writeSettings);
  // Waiting is on unless --no-wait is given.
  options.wait = !given.noWait;
  options.testPage = given.testPage;
  options.contact = Utf8(given.contact);
  options.group = Utf8(given.group);
  options.importContacts = Utf8(given.importContacts);
  options.exportContacts = Utf8(given.exportContacts);
  options.sender = Utf8(given.sender);
  options.defaultSender = given.defaultSender;
}

// --contact and --group pick the envelopes instead of a list; an import or
// export prints nothing.
Check CheckContactOptions(const GivenOptions&, Options& options) {
  // At most one of --contact, --group and --csv picks the envelopes; two or more is a fault.
  const int picks = !options.contact.empty() + !options.group.empty() + !options.csvFile.empty();
  if (picks > 1) {
    return Wrong(QCoreApplication::translate("quillora-print", "--contact, --group and --csv go one at a time"));
  }
  if (!options.sender.empty() && options.defaultSender) {
    return Wrong(QCoreApplication::translate("quillora-print", "--sender and --default-sender go one at a time"));
  }
  const bool book = !options.importContacts.empty() || !options.exportContacts.empty();
  // An import or export must stand alone. Any pick, output, sender, --write-settings, --test-page
  // or the other book option beside it, as in "--import-contacts a.vcf --printer P", is refused.
  if (book && (picks > 0 || OutputCount(options) > 0 || !options.sender.empty() || options.defaultSender ||
               !options.writeSettings.empty() || options.testPage ||
               (!options.importContacts.empty() && !options.exportContacts.empty()))) {
    return Wrong(QCoreApplication::translate(
        "quillora-print", "--import-contacts and --export-contacts print nothing and go one at a time, alone"));
  }
  return std::nullopt;
}

Check TakeSets(const GivenOptions& given, Options& options) {
  for (const QString& assignment : given.sets) {
    const qsizetype equals = assignment.indexOf('=');
    // equals > 0 demands a non-empty key: "x" with no "=" gives -1 and "=x" gives 0, and both are
    // refused before FindField is asked.
    const FieldKey* field = equals > 0 ? FindField(Utf8(assignment.left(equals))) : nullptr;
    if (!field) {
      return Wrong(QCoreApplication::translate("quillora-print", "--set takes KEY=VALUE with a field's key, not '%1'")
                       .arg(Q(Excerpt(Utf8(assignment)))));
    }
    // The value is everything after the first "=", so "KEY=a=b" sets KEY to "a=b"; repeated keys
    // are all kept, in order.
    options.sets.emplace_back(field, ToTexts(Utf8(assignment.mid(equals + 1))));
  }
  return std::nullopt;
}

Check TakeVerticalSets(const GivenOptions& given, Options& options) {
  for (const QString& assignment : given.verticalSets) {
    const qsizetype equals = assignment.indexOf('=');
    const VerticalPositionKey* key = equals > 0 ? FindVerticalPosition(Utf8(assignment.left(equals))) : nullptr;
    // ShiftMillimetres is asked only once the key is known, so an unknown key and a bad number
    // give the same message.
    const auto millimetres = key ? ShiftMillimetres(Utf8(assignment.mid(equals + 1))) : std::nullopt;
    if (!millimetres) {
      return Wrong(QCoreApplication::translate("quillora-print",
                                               "--vertical-set takes KEY=MM with a key its help lists, not '%1'")
                       .arg(Q(Excerpt(Utf8(assignment)))));
    }
    options.verticalSets.emplace_back(key, *millimetres);
  }
  // Checked after every entry is read, so a malformed entry is reported before a missing
  // --vertical.
  if (!options.verticalSets.empty() && !options.vertical) {
    return Wrong(QCoreApplication::translate("quillora-print", "--vertical-set goes with --vertical"));
  }
  return std::nullopt;
}

// SETTINGS.ini, which only --write-settings goes without.
Check TakeSettingsFile(const GivenOptions& given, Options& options) {
  const bool book = !options.importContacts.empty() || !options.exportContacts.empty();
  // Two settings files are refused; none is accepted only with --write-settings or with an import
  // or export.
  if (given.positional.size() > 1 || (given.positional.isEmpty() && options.writeSettings.empty() && !book)) {
    return Wrong(QCoreApplication::translate("quillora-print", "give exactly one settings file"));
  }
  if (!given.positional.isEmpty()) options.settingsFile = Utf8(given.positional.front());
  return std::nullopt;
}

Check CheckOutputs(const GivenOptions& given, Options& options) {
  if (OutputCount(options) > 1) {
    return Wrong(QCoreApplication::translate("quillora-print", "--printer, --pdf and --png exclude each other"));
  }
  // --write-settings writes a file instead of printing, so any output or --csv beside it is
  // refused.
  if (!options.writeSettings.empty() && (OutputCount(options) > 0 || !options.csvFile.empty())) {
    return Wrong(QCoreApplication::translate(
        "quillora-print", "--write-settings prints nothing; it goes without --printer, --pdf, --png and --csv"));
  }
  if (options.nameWord && !IsNameWord(*options.nameWord)) {
    return Wrong(
        QCoreApplication::translate("quillora-print", "--name-word takes one of the words its help lists, not '%1'")
            .arg(Q(Excerpt(*options.nameWord))));
  }
  if ((options.country || options.senderCountry) && options.addressing != Addressing::kInternational) {
    return Wrong(
        QCoreApplication::translate("quillora-print", "--country and --sender-country go with --international"));
  }
  if (options.vertical && options.addressing == Addressing::kInternational) {
    return Wrong(QCoreApplication::translate("quillora-print", "--vertical and --international go one at a time"));
  }
  // --gb-layout changes the layout of the --size envelope, so it needs --size.
  if (options.postalLayout && options.size.empty()) {
    return Wrong(QCoreApplication::translate("quillora-print", "--gb-layout goes with --size"));
  }
  // --dpi is tested on the given text, since TakeDpi runs later and options.dpi is not set yet.
  if (options.pngFile.empty() && (options.outline || !given.dpi.isEmpty())) {
    return Wrong(QCoreApplication::translate("quillora-print", "--dpi and --outline go with --png"));
  }
  return std::nullopt;
}

Check TakeShift(const QString& value, const char* option, double& shift) {
  // An option not given leaves shift as the freshly made PrinterCalibration has it.
  if (value.isEmpty()) return std::nullopt;
  const auto millimetres = ShiftMillimetres(Utf8(value));
  if (!millimetres) {
    return Wrong(QCoreApplication::translate("quillora-print", "%1 takes millimetres, such as 1.5 or -0.5")
                     .arg(QStringLiteral("--") + option));
  }
  shift = *millimetres;
  return std::nullopt;
}

Check TakeCalibration(const GivenOptions& given, Options& options) {
  // Without --calibrate, any of the five printer options is a fault; with none of them there is
  // nothing to do.
  if (!given.calibrate) {
    if (given.shiftRight.isEmpty() && given.shiftDown.isEmpty() && given.turn.isEmpty() &&
        given.mediaSource.isEmpty() && given.mediaType.isEmpty()) {
      return std::nullopt;
    }
    return Wrong(QCoreApplication::translate(
        "quillora-print", "--shift-right, --shift-down, --turn, --media-source and --media-type go with --calibrate"));
  }
  // options.calibrate is set as soon as --calibrate is given, even when none of the five values
  // comes with it.
  PrinterCalibration& calibration = options.calibrate.emplace();
  if (auto error = TakeShift(given.shiftRight, "shift-right", calibration.shiftRight)) return error;
  if (auto error = TakeShift(given.shiftDown, "shift-down", calibration.shiftDown)) return error;
  // Only "0", "180" or nothing is accepted; calibration.turn is then true for "180" alone.
  if (!given.turn.isEmpty() && given.turn != "0" && given.turn != "180") {
    return Wrong(QCoreApplication::translate("quillora-print", "--turn takes 0 or 180"));
  }
  calibration.turn = given.turn == "180";
  // Keywords as -O takes them: nothing the scheduler could read as more.
  for (const auto& [value, option, target] : {std::tuple{&given.mediaSource, "media-source", &calibration.mediaSource},
                                              std::tuple{&given.mediaType, "media-type", &calibration.mediaType}}) {
    if (value->isEmpty()) continue;
    if (!PlainJobOption(option, Utf8(*value))) {
      return Wrong(QCoreApplication::translate("quillora-print",
                                               "%1 takes a name of letters, digits, '-', '_' and '.', not '%2'")
                       .arg(QStringLiteral("--") + option, Q(Excerpt(Utf8(*value)))));
    }
    *target = Utf8(*value);
  }
  // Checked after the values, so a malformed shift or name is told first. --calibrate needs
  // SETTINGS.ini and refuses --write-settings, --png, --pdf, --csv and --test-page.
  if (!options.writeSettings.empty() || !options.pngFile.empty() || !options.output.where.pdfFile.empty() ||
      !options.csvFile.empty() || options.testPage || given.positional.isEmpty()) {
    return Wrong(QCoreApplication::translate(
        "quillora-print", "--calibrate prints nothing; it takes SETTINGS.ini and at most --printer"));
  }
  return std::nullopt;
}

Check CheckTestPage(const GivenOptions&, Options& options) {
  // Here the test page excludes a list and --write-settings; TakeCalibration has already refused
  // it beside --calibrate.
  if (options.testPage && (!options.csvFile.empty() || !options.writeSettings.empty())) {
    return Wrong(QCoreApplication::translate("quillora-print", "--test-page goes without --csv and --write-settings"));
  }
  return std::nullopt;
}

Check TakeJobOptions(const GivenOptions& given, Options& options) {
  auto& jobOptions = options.output.followUp.jobOptions;
  for (const QString& assignment : given.jobOptions) {
    const std::string text = Utf8(assignment);
    const std::size_t equals = text.find('=');
    // Without "=", as in "-O media-source", the whole text is the name and the value is empty.
    const std::string name = text.substr(0, equals), value = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (!PlainJobOption(name, value)) {
      return Wrong(QCoreApplication::translate("quillora-print",
                                               "-O takes NAME=VALUE of letters, digits, '-', '_' and '.', not '%1'")
                       .arg(Q(Excerpt(text))));
    }
    // Allowed options are kept in the order given; the first refused one ends the step.
    if (HarmlessJobOption(name, value)) {
      jobOptions.emplace_back(name, value);
      continue;
    }
    if (ReservedJobOption(name)) {
      return Wrong(QCoreApplication::translate("quillora-print", "-O %1 is set by quillora-print itself").arg(Q(name)));
    }
    return Wrong(
        QCoreApplication::translate("quillora-print", "-O %1 could change which envelopes print or where; -O takes %2")
            .arg(Q(name), HarmlessJobOptions()));
  }
  if (!given.copies.isEmpty()) {
    if (!WholeNumber(given.copies, 1, kMaxCopies)) {
      return Wrong(QCoreApplication::translate("quillora-print", "--copies takes a whole number from 1 to %1")
                       .arg(QString::number(kMaxCopies)));
    }
    // --copies joins the job options after the -O ones, as ("copies", "3") for "--copies 3"; "-O
    // copies" itself was refused above as reserved.
    jobOptions.emplace_back("copies", Utf8(given.copies));
  }
  // Any job option, --copies included, is refused beside --pdf or --png, since they apply only to
  // printing.
  if (!jobOptions.empty() && (!options.output.where.pdfFile.empty() || !options.pngFile.empty())) {
    return Wrong(
        QCoreApplication::translate("quillora-print", "--copies and -O go with a printer, not with --pdf or --png"));
  }
  return std::nullopt;
}

// --rows, --sheet, --per-job and --progress: what part of a list prints, and how.
Check TakeListOptions(const GivenOptions& given, Options& options) {
  options.sheet = Utf8(given.sheet);
  options.progress = given.progress;
  options.skipBadRows = given.skipBadRows;
  // --skip-bad-rows needs envelopes from --csv or --group.
  if (options.csvFile.empty() && options.group.empty() && options.skipBadRows) {
    return Wrong(QCoreApplication::translate("quillora-print", "--skip-bad-rows goes with --csv"));
  }
  // --per-job may also go with --group, while --rows and --sheet need --csv.
  if (options.csvFile.empty() &&
      (!given.rows.isEmpty() || !given.sheet.isEmpty() || (!given.perJob.isEmpty() && options.group.empty()))) {
    return Wrong(QCoreApplication::translate("quillora-print", "--rows, --sheet and --per-job go with --csv"));
  }
  if (!given.rows.isEmpty()) {
    // RowRanges::Parse returns either the ranges or a message, which is passed on after "--rows:
    // ".
    auto rows = RowRanges::Parse(Utf8(given.rows));
    if (auto* wrong = std::get_if<std::string>(&rows)) {
      return Wrong(QCoreApplication::translate("quillora-print", "--rows: %1").arg(Q(*wrong)));
    }
    options.rows = std::get<RowRanges>(std::move(rows));
  }
  if (!given.perJob.isEmpty()) {
    const auto perJob = WholeNumber(given.perJob, 1, kMaxPerJob);
    if (!perJob) {
      return Wrong(QCoreApplication::translate("quillora-print", "--per-job takes a whole number from 1 to %1")
                       .arg(QString::number(kMaxPerJob)));
    }
    // Checked after the number, so "--per-job 0 --pdf x" is reported as a bad number.
    if (!options.pngFile.empty() || !options.output.where.pdfFile.empty()) {
      return Wrong(QCoreApplication::translate("quillora-print", "--per-job goes with a printer, not --pdf or --png"));
    }
    options.perJob = static_cast<std::size_t>(*perJob);
  }
  return std::nullopt;
}

// --wait: the time each job is given.
Check TakeWait(const GivenOptions& given, Options& options) {
  // If --wait is not given, options.patience keeps the value Options starts with.
  if (given.wait.isEmpty()) return std::nullopt;
  const auto seconds = WholeNumber(given.wait, 1, kMaxWaitSeconds);
  if (!seconds) {
    return Wrong(QCoreApplication::translate("quillora-print", "--wait takes a whole number of seconds from 1 to %1")
                     .arg(QString::number(kMaxWaitSeconds)));
  }
  // The range is checked before the clash with --no-wait, so "--wait 0 --no-wait" reports the
  // range.
  if (given.noWait)
    return Wrong(QCoreApplication::translate("quillora-print", "--wait and --no-wait exclude each other"));
  if (!options.pngFile.empty() || !options.output.where.pdfFile.empty()) {
    return Wrong(QCoreApplication::translate("quillora-print", "--wait goes with a printer, not --pdf or --png"));
  }
  options.patience = std::chrono::seconds(*seconds);
  return std::nullopt;
}

Check TakeDpi(const GivenOptions& given, Options& options) {
  if (given.dpi.isEmpty()) return std::nullopt;
  const auto dpi = WholeNumber(given.dpi, 1, kMaxPreviewDpi);
  if (!dpi) {
    return Wrong(QCoreApplication::translate("quillora-print", "--dpi takes a whole number from 1 to %1")
                     .arg(QString::number(kMaxPreviewDpi)));
  }
  // --dpi without --png was already refused by CheckOutputs, which runs before this step.
  options.dpi = *dpi;
  return std::nullopt;
}

}  // namespace

std::variant<Options, UsageError> ParseArguments(const std::vector<std::string>& args) {
  auto read = ReadCommandLine(args);
  // A slip from ReadCommandLine is passed on unchanged.
  if (auto* error = std::get_if<UsageError>(&read)) return std::move(*error);
  const GivenOptions& given = std::get<GivenOptions>(read);
  Options options;
  options.help = given.help;
  options.version = given.version;
  // --help and --version skip every other check, so they work beside any other options, even
  // clashing ones.
  if (options.help || options.version) return options;
  TakeValues(given, options);
  // In this order: of two faults, the first is the one told.
  for (const auto step : {TakeSets, TakeVerticalSets, CheckContactOptions, TakeSettingsFile, CheckOutputs,
                          TakeCalibration, CheckTestPage, TakeJobOptions, TakeDpi, TakeListOptions, TakeWait}) {
    // Every step has the signature Check(const GivenOptions&, Options&), since the braced list
    // needs one function-pointer type. The loop stops at the first step that returns a fault.
    if (auto error = step(given, options)) return std::move(*error);
  }
  return options;
}

}  // namespace quillora
