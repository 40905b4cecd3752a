/*
 * Describes the options once, in kOptions, and builds both the Qt parser and the --help text from
 * that one table, so names, value names and help cannot drift apart. ReadCommandLine registers a
 * QCommandLineOption per entry and parses. It then walks the table again by index, and each
 * entry's target member pointer decides where the value lands: a bool flag, a single QString or a
 * repeating QStringList. Usage formats each entry with HelpEntry, which runs the entry's fill
 * function to put limits into the translated text. ParseFailure turns Qt's own parse errors into
 * translated UsageErrors.
 */
#include "cli/options/option_table.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <optional>

#include "cli/messages/qt_text.h"
#include "cli/outcome.h"
#include "core/base/program_info.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/name_word.h"
#include "core/envelope/vertical_positions.h"
#include "core/text/excerpt.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {
namespace {

// The help's second column, where every option's help starts.
constexpr qsizetype kHelpColumn = 25;

// Merges the visitor lambdas of ReadCommandLine into one callable whose operator() overloads are
// chosen by the member-pointer type held in Target. With no deduction guide, Overloaded{...}
// relies on C++20 class template argument deduction for aggregates.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};

// The entries' order is the help's order, and ReadCommandLine pairs its i-th parser option with
// kOptions[i], so an entry's position matters for both. Each entry needs a shortName or a
// longName, since Names builds the Qt names from them. QT_TRANSLATE_NOOP only marks the help for
// extraction; HelpEntry translates it at run time under the same context.
constexpr OptionDefinition kOptions[] = {
    {"P", "printer", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "print on that CUPS destination instead of the default one"),
     &GivenOptions::printer},
    {"o", "pdf", "FILE", QT_TRANSLATE_NOOP("quillora-print", "write a PDF file instead of printing"),
     &GivenOptions::pdf},
    {nullptr, "png", "FILE",
     QT_TRANSLATE_NOOP("quillora-print", "write a preview image instead of printing (numbered for a list)"),
     &GivenOptions::png},
    {nullptr, "dpi", "N", QT_TRANSLATE_NOOP("quillora-print", "resolution of the preview, 1 to %1 (default %2)"),
     &GivenOptions::dpi,
     [](const QString& help) {
       // Fill functions run on the already translated text, so a translation keeps the %1 and %2
       // markers and the numbers are put in afterwards. With kMaxPreviewDpi 600 and
       // kDefaultPreviewDpi 150 this reads "resolution of the preview, 1 to 600 (default 150)".
       return help.arg(QString::number(kMaxPreviewDpi), QString::number(kDefaultPreviewDpi));
     }},
    {nullptr, "outline", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "draw the envelope's edges and postcode boxes into the preview"),
     &GivenOptions::outline},
    {nullptr, "csv", "FILE",
     QT_TRANSLATE_NOOP("quillora-print", "one envelope per row of an address list; - reads standard input"),
     &GivenOptions::csv},
    {nullptr, "sheet", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "read the spreadsheet's sheet NAME instead of its first visible one"),
     &GivenOptions::sheet},
    {nullptr, "rows", "RANGES",
     QT_TRANSLATE_NOOP("quillora-print", "print only these rows of the list, such as 2-20,35 or 40-"),
     &GivenOptions::rows},
    {nullptr, "per-job", "N", QT_TRANSLATE_NOOP("quillora-print", "send the list in jobs of N envelopes (1 to %1)"),
     &GivenOptions::perJob, [](const QString& help) { return help.arg(QString::number(kMaxPerJob)); }},
    {nullptr, "skip-bad-rows", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "print the list's good rows and name the bad ones (status 1)"),
     &GivenOptions::skipBadRows},
    {nullptr, "progress", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "say each job, and every 100 envelopes, even off a terminal"),
     &GivenOptions::progress},
    {nullptr, "contact", "TEXT",
     QT_TRANSLATE_NOOP("quillora-print", "print to the one contact of the address book that TEXT finds"),
     &GivenOptions::contact},
    {nullptr, "group", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "one envelope per contact of the address book's group NAME"),
     &GivenOptions::group},
    {nullptr, "sender", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "take the sender from the address book's sender NAME (a department)"),
     &GivenOptions::sender},
    {nullptr, "default-sender", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "take the sender from the address book's default sender"),
     &GivenOptions::defaultSender},
    {nullptr, "import-contacts", "FILE",
     QT_TRANSLATE_NOOP("quillora-print",
                       "add a vCard, CSV, TSV, .xlsx or .ods file's contacts to the\n"
                       "address book, merging duplicates, and print nothing"),
     &GivenOptions::importContacts},
    {nullptr, "export-contacts", "FILE",
     QT_TRANSLATE_NOOP("quillora-print", "write the address book to FILE (.vcf or .csv) and print nothing"),
     &GivenOptions::exportContacts},
    {nullptr, "size", "NAME", QT_TRANSLATE_NOOP("quillora-print", "envelope size with standard margins: %1"),
     &GivenOptions::size, [](const QString& help) { return help.arg(Q(SizeNames())); }},
    {nullptr, "gb-layout", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "with --size: the sender kept out of the post office's barcode zone"),
     &GivenOptions::gbLayout},
    {nullptr, "vertical", nullptr,
     QT_TRANSLATE_NOOP("quillora-print",
                       "write the envelope top to bottom, right to left, as traditional\n"
                       "stationery is, at positions of its own for the envelope's size"),
     &GivenOptions::vertical},
    {nullptr, "vertical-set", "KEY=MM",
     QT_TRANSLATE_NOOP("quillora-print",
                       "with --vertical: put a block at MM instead of where SETTINGS.ini or\n"
                       "the size puts it (repeatable); KEY is one of\n"
                       "%1"),
     &GivenOptions::verticalSets,
     [](const QString& help) {
       // The keys on lines of their own, as many as the help's width holds.
       QString keys, line;
       // Packs the comma-separated keys into lines no wider than 80 minus kHelpColumn, that is 55
       // characters, so the continuation lines that HelpEntry indents to column 25 stay within 80
       // columns.
       for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
         // Every key but the last gets a trailing comma; the last one is found by comparing its
         // address with the table's back element.
         const QString key = Q(std::string(entry.key)) + (&entry == &kVerticalPositionKeys.back() ? "" : ",");
         // A new line starts only when the current one is non-empty and one space plus the next
         // key would pass 55 characters. A key longer than that still goes onto an empty line by
         // itself.
         if (!line.isEmpty() && line.size() + 1 + key.size() > 80 - kHelpColumn) {
           keys += line + "\n";
           line.clear();
         }
         line += (line.isEmpty() ? "" : " ") + key;
       }
       // The finished lines plus the last, unfinished one replace %1; HelpEntry later indents the
       // newlines between them.
       return help.arg(keys + line);
     }},
    {nullptr, "set", "KEY=VALUE", QT_TRANSLATE_NOOP("quillora-print", "use VALUE for the field KEY (repeatable)"),
     &GivenOptions::sets},
    {nullptr, "copies", "N", QT_TRANSLATE_NOOP("quillora-print", "print N copies of each envelope (1 to %1)"),
     &GivenOptions::copies, [](const QString& help) { return help.arg(QString::number(kMaxCopies)); }},
    {"O", nullptr, "NAME=VALUE",
     QT_TRANSLATE_NOOP("quillora-print", "pass a CUPS job option on, such as -O media-source=manual"),
     &GivenOptions::jobOptions},
    {nullptr, "write-settings", "FILE",
     QT_TRANSLATE_NOOP("quillora-print",
                       "write the fields, after --size and --set, to a new settings\n"
                       "file and print nothing; SETTINGS.ini is then optional"),
     &GivenOptions::writeSettings},
    {nullptr, "no-wait", nullptr,
     QT_TRANSLATE_NOOP("quillora-print",
                       "hand the job to the printer and return at once; by default\n"
                       "wait until the scheduler says it is printed"),
     &GivenOptions::noWait},
    {nullptr, "wait", "SECONDS",
     QT_TRANSLATE_NOOP("quillora-print",
                       "wait up to SECONDS in all for the scheduler with each job, its\n"
                       "outcome included (1 to %1, default %2)"),
     &GivenOptions::wait,
     [](const QString& help) {
       return help.arg(QString::number(kMaxWaitSeconds), QString::number(kSchedulerPatience.count()));
     }},
    {nullptr, "no-notice", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "leave the notice line with the web address out"), &GivenOptions::noNotice},
    {nullptr, "name-word", "WORD",
     QT_TRANSLATE_NOOP("quillora-print", "the word after the recipient's name: %1, or none (default %2)"),
     &GivenOptions::nameWord,
     [](const QString& help) {
       QStringList words;
       // Empty entries of kNameWords are left out of the listed words; the default goes in as %2
       // from kDefaultNameWord.
       for (const std::string_view word : kNameWords) {
         if (!word.empty()) words << QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
       }
       return help.arg(words.join(", "),
                       QString::fromUtf8(kDefaultNameWord.data(), static_cast<qsizetype>(kDefaultNameWord.size())));
     }},
    {nullptr, "international", nullptr,
     QT_TRANSLATE_NOOP("quillora-print",
                       "address the envelope abroad in Latin letters, the country on the\n"
                       "last line, on a C6, DL, C5 or C4 envelope"),
     &GivenOptions::international},
    {nullptr, "country", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "with --international: the recipient's country; a list's Country column"),
     &GivenOptions::country},
    {nullptr, "sender-country", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "with --international: the sender's country (default %1)"),
     &GivenOptions::senderCountry,
     [](const QString& help) {
       return help.arg(
           QString::fromUtf8(kDefaultSenderCountry.data(), static_cast<qsizetype>(kDefaultSenderCountry.size())));
     }},
    {nullptr, "no-postal-check", nullptr,
     QT_TRANSLATE_NOOP("quillora-print",
                       "do not warn of texts in the post office's zones or of a postcode\n"
                       "of another province, for envelopes not made to the standard"),
     &GivenOptions::noPostalCheck},
    {nullptr, "test-page", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "print a calibration sheet for the envelope size instead"),
     &GivenOptions::testPage},
    {nullptr, "calibrate", nullptr,
     QT_TRANSLATE_NOOP("quillora-print", "store the printer's calibration in SETTINGS.ini, print nothing:"),
     &GivenOptions::calibrate},
    {nullptr, "shift-right", "MM",
     QT_TRANSLATE_NOOP("quillora-print", "move everything right (negative: left) on this printer"),
     &GivenOptions::shiftRight},
    {nullptr, "shift-down", "MM",
     QT_TRANSLATE_NOOP("quillora-print", "move everything down (negative: up) on this printer"),
     &GivenOptions::shiftDown},
    {nullptr, "turn", "DEGREES",
     QT_TRANSLATE_NOOP("quillora-print", "0, or 180 for a printer fed envelopes the other way round"),
     &GivenOptions::turn},
    {nullptr, "media-source", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "feed this printer's envelopes from NAME, such as manual"),
     &GivenOptions::mediaSource},
    {nullptr, "media-type", "NAME",
     QT_TRANSLATE_NOOP("quillora-print", "tell this printer its envelopes are media type NAME"),
     &GivenOptions::mediaType},
    {"h", "help", nullptr, QT_TRANSLATE_NOOP("quillora-print", "show this help"), &GivenOptions::help},
    {nullptr, "version", nullptr, QT_TRANSLATE_NOOP("quillora-print", "show the version"), &GivenOptions::version},
};

// Short name before long name; once both are listed, Qt accepts either spelling for the option, as
// with -P and --printer.
QStringList Names(const OptionDefinition& option) {
  QStringList names;
  if (option.shortName) names << option.shortName;
  if (option.longName) names << option.longName;
  return names;
}

// The description stays empty because HelpEntry builds the help text, not Qt. An empty value name
// makes Qt treat the option as a flag that takes no value, as for --outline.
QCommandLineOption ParserOption(const OptionDefinition& option) {
  return QCommandLineOption(Names(option), {}, option.valueName ? QString(option.valueName) : QString());
}

// "  -P, --printer NAME     print on ...", a long first column on a line of
// its own, the help's further lines under its first.
QString HelpEntry(const OptionDefinition& option) {
  // Without a short name, six spaces take the place of "  -X, " so that long names line up under
  // those that have one.
  QString names = option.shortName ? QStringLiteral("  -") + option.shortName : QStringLiteral("      ");
  if (option.shortName && option.longName) names += ", ";
  if (option.longName) names += QStringLiteral("--") + option.longName;
  if (option.valueName) names += QStringLiteral(" ") + option.valueName;
  // Worked example: "  -P, --printer NAME" is 20 characters and is padded to 25. "
  // --import-contacts FILE" is 28, so its help moves to the next line, indented by 25 spaces.
  names = names.size() < kHelpColumn ? names.leftJustified(kHelpColumn) : names + "\n" + QString(kHelpColumn, ' ');
  QString help = QCoreApplication::translate("quillora-print", option.help);
  if (option.fill) help = option.fill(help);
  // Each line break of the translated help is followed by 25 spaces so that further lines start in
  // the help column; every entry ends with its own newline.
  return names + help.replace("\n", "\n" + QString(kHelpColumn, ' ')) + "\n";
}

// The first of the option's values, or the slip of giving it twice or empty.
std::variant<QString, UsageError> SingleValue(const OptionDefinition& option, const QStringList& values) {
  // The message names the option by its long form where there is one, such as "--printer", and
  // falls back to the short form, as for -O.
  const QString name =
      option.longName ? QStringLiteral("--") + option.longName : QStringLiteral("-") + option.shortName;
  // Only single-value options reach here; "--printer a --printer b" gives two values and the slip
  // "--printer is given twice".
  if (values.size() > 1) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "%1 is given twice").arg(name))};
  }
  // "--printer=" gives one empty value, which would otherwise look like an option not given, so it
  // is a slip too.
  if (values.size() == 1 && values.front().isEmpty()) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "%1 needs a value").arg(name))};
  }
  // With no value, value(0) yields an empty QString, which GivenOptions reads as "not given".
  return values.value(0);
}

// An option as the user wrote it, with its dashes: Qt names it without.
QString AsGiven(const QString& name, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // Arguments after "--" are positional, so a "--name" there is not the option Qt complained of.
    if (arg == "--") break;
    const QString given = Q(arg);
    // Matches both "--name" and "--name=value"; if found, the long spelling is returned, even for
    // a one-letter name written with two dashes.
    if (given == "--" + name || given.startsWith("--" + name + "=")) return "--" + name;
  }
  // If the name is not found written long, a one-letter name is shown as a short option like "-x"
  // and anything longer as "--name".
  return (name.size() == 1 ? "-" : "--") + name;
}

// Qt's English sentence of a command line it could not read, in our words.
UsageError ParseFailure(const QCommandLineParser& parser, const std::vector<std::string>& args) {
  // Unknown options are reported first, and only the first of them; Excerpt cuts the name to
  // kNameChars before it goes into the message.
  if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "unknown option %1")
                               .arg(Q(Excerpt(Utf8(AsGiven(unknown.front(), args)), kNameChars))))};
  }
  // Qt says "Missing value after '--printer'." or "Unexpected value after '--help'."
  const QString text = parser.errorText();
  // Takes the text between the first and the last quote: "Missing value after '--printer'." yields
  // --printer. With fewer than two quotes, the option name stays empty.
  const qsizetype open = text.indexOf('\''), close = text.lastIndexOf('\'');
  const QString option = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
  const QString shown = Q(Excerpt(Utf8(option), kNameChars));
  // These prefixes match Qt's untranslated English messages; the last return passes on any other
  // error text, shortened.
  if (text.startsWith("Missing value")) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "%1 needs a value").arg(shown))};
  }
  if (text.startsWith("Unexpected value")) {
    return UsageError{Utf8(QCoreApplication::translate("quillora-print", "%1 takes no value").arg(shown))};
  }
  return UsageError{Excerpt(Utf8(text), kNameChars)};
}

}  // namespace

// Joins the standard sizes' names in table order with ", ", the list that the --size help puts in
// as %1.
std::string SizeNames() {
  std::string names;
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    names += (names.empty() ? "" : ", ") + std::string(size.name);
  }
  return names;
}

// The span covers the whole kOptions array, which has static storage, so the span stays valid for
// the program's run.
std::span<const OptionDefinition> OptionTable() { return kOptions; }

std::string Usage() {
  QString usage = QCoreApplication::translate("quillora-print",
                                              "Usage: quillora-print [options] SETTINGS.ini\n"
                                              "Prints the envelope that a Quillora settings file describes.\n");
  // The help lists the options in kOptions order, then each exit status with its number and
  // translated meaning, then the bug report text.
  usage += "\n";
  for (const OptionDefinition& option : kOptions) usage += HelpEntry(option);
  usage += "\n";
  usage += QCoreApplication::translate("quillora-print", "Exit status:") + "\n";
  for (const ExitStatusMeaning& exit : kExitStatuses) {
    usage += QStringLiteral("  %1  ").arg(static_cast<int>(exit.status)) +
             QCoreApplication::translate("quillora-print", exit.meaning) + "\n";
  }
  return Utf8(usage) + "\n" + BugReportText();
}

std::variant<GivenOptions, UsageError> ReadCommandLine(const std::vector<std::string>& args) {
  QCommandLineParser parser;
  // Makes "-Pname" read as -P with the value "name", not as a single-dash long option.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  // The parser options are kept in a vector so that index i names the same option as kOptions[i]
  // when the values are read back below.
  std::vector<QCommandLineOption> options;
  for (const OptionDefinition& option : kOptions) options.push_back(ParserOption(option));
  for (const QCommandLineOption& option : options) parser.addOption(option);

  // QCommandLineParser::parse takes the first argument as the program name, so one is put in front
  // of the user's arguments.
  QStringList arguments{QStringLiteral("quillora-print")};
  for (const std::string& arg : args) arguments << Q(arg);
  // On a parse failure nothing else is read, not even --help, since no option has been taken yet.
  if (!parser.parse(arguments)) return ParseFailure(parser, args);

  GivenOptions given;
  given.positional = parser.positionalArguments();
  std::optional<UsageError> slip;
  // Each option's values are taken according to its target's member-pointer type: a flag is set
  // when given at all, a repeating option keeps every value in order, and a single option goes
  // through SingleValue.
  for (std::size_t i = 0; i < options.size(); ++i) {
    const QStringList values = parser.values(options[i]);
    std::visit(Overloaded{
                   [&](bool GivenOptions::*flag) { given.*flag = parser.isSet(options[i]); },
                   [&](QStringList GivenOptions::*repeated) { given.*repeated = values; },
                   [&](QString GivenOptions::*single) {
                     auto value = SingleValue(kOptions[i], values);
                     if (auto* error = std::get_if<UsageError>(&value)) {
                       // Only the first slip is kept, the one from the earliest entry in kOptions,
                       // but the loop goes on so the other options are still read.
                       if (!slip) slip = std::move(*error);
                     } else {
                       given.*single = std::get<QString>(std::move(value));
                     }
                   },
               },
               kOptions[i].target);
  }
  // --help and --version win over a slip: "--printer a --printer b --help" still shows the help.
  if (slip && !given.help && !given.version) return *slip;
  return given;
}

}  // namespace quillora
