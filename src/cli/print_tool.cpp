/*
 * Runs quillora-print: it parses the arguments, picks one mode (help, version, contact import or
 * export, settings writing, calibration, a single contact, a group, or a list or the settings
 * alone) and prints or previews the envelopes. Every path ends as an Ending (done, usage error,
 * refusal or failure), and only Finish turns that into a message on the error stream and an exit
 * status. Any std::exception thrown below Run is caught in RunPrintTool and becomes a Failed.
 * Modes that need changed options work on a copy, so the parsed Options stay as given.
 */
#include "cli/print_tool.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <exception>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "cli/envelopes.h"
#include "cli/messages/diagnostics.h"
#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "cli/options/options.h"
#include "core/base/exception.h"
#include "core/base/program_info.h"
#include "core/files/atomic_file.h"
#include "core/printing/printer_calibration.h"
#include "core/text/excerpt.h"
#include "platform/paint/warning_text.h"

namespace quillora {
namespace {

// A service that failed. A file named on the command line that cannot be
// written where it is (a missing folder, a folder, a device, no permission,
// its disk full) and a printer's calibration that cannot be used are the
// user's to mend, like refused input.
struct Failed {
  std::string message;
  // When true, Finish reports kRefused instead of kServiceFailed.
  bool inputAtFault = false;
};

// How a run ends: done, or what stopped it.
using Ending = std::variant<std::monostate, UsageError, Refused, Failed>;

// Sorts by dynamic type: a FileWriteError or CalibrationUnreadable, or anything derived from them,
// is the user's to mend. Any other exception is a service failure. The message is what() as it
// stands.
Failed FailureOf(const std::exception& e) {
  const bool file = dynamic_cast<const FileWriteError*>(&e) != nullptr;
  const bool calibration = dynamic_cast<const CalibrationUnreadable*>(&e) != nullptr;
  return {e.what(), file || calibration};
}

// The one place that turns an ending into the exit status and its message.
int Finish(Ending ending, const Diagnostics& diagnostics) {
  // Only a usage error gets the pointer to --help; a message "x" is said as "x (see quillora-print
  // --help)" and ends with status 2.
  if (const auto* usage = std::get_if<UsageError>(&ending)) {
    diagnostics.Say(
        Utf8(QCoreApplication::translate("quillora-print", "%1 (see quillora-print --help)").arg(Q(usage->message))));
    return kBadUsage;
  }
  if (const auto* refused = std::get_if<Refused>(&ending)) {
    diagnostics.Say(refused->message);
    return kRefused;
  }
  if (const auto* failed = std::get_if<Failed>(&ending)) {
    diagnostics.Say(failed->message);
    return failed->inputAtFault ? kRefused : kServiceFailed;
  }
  // std::monostate means done and says nothing.
  return kDone;
}

// Mode functions return only a refusal or nothing; this turns that into an Ending.
Ending FromMode(std::optional<Refused> refused) {
  if (refused) return *std::move(refused);
  return std::monostate{};
}

// Warnings only: the envelope still prints as the window would print it.
Envelopes::Inspector WarningsOf(const ModeContext& context) {
  // Captures context by reference, so the inspector may be called only while that ModeContext
  // lives.
  return [&context](const EnvelopePage& page, const std::string& origin) {
    // Without a checker service no page is inspected and no warning is said.
    if (!context.services.check) return;
    for (const ItemWarning& warning : context.services.check(page, context.options.postalCheck)) {
      context.diagnostics.Say(Utf8(QCoreApplication::translate("quillora-print", "warning: %1: %2")
                                       .arg(Q(origin), Q(DescribeWarning(warning)))));
    }
  };
}

// False when either path is empty or cannot be stat'ed, so an output that does not exist yet never
// matches.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// An output that is one of the inputs (by device and inode, so through links
// too), which writing it would destroy.
std::optional<UsageError> OutputOntoInput(const Options& options, std::size_t count) {
  std::vector<std::string> outputs;
  if (!options.output.where.pdfFile.empty()) outputs.push_back(options.output.where.pdfFile);
  if (!options.pngFile.empty()) {
    // Every preview name from page 1 to count is checked, because each envelope gets its own file;
    // a count of 0 adds none.
    for (std::size_t i = 1; i <= count; ++i) outputs.push_back(PreviewFileName(options.pngFile, i, count));
  }
  for (const std::string& output : outputs) {
    // The list is compared through ListPath and the settings file as named. An option that was not
    // given is empty and never matches.
    for (const std::string& input : {options.settingsFile, options.csvFile}) {
      if (!SameFile(output, input == options.csvFile ? ListPath(input) : input)) continue;
      return UsageError{Utf8(QCoreApplication::translate("quillora-print", "the output %1 is the input %2")
                                 .arg(Q(Excerpt(output, kNameChars)), Q(Excerpt(input, kNameChars))))};
    }
  }
  return std::nullopt;
}

Ending PrintOrPreview(const ModeContext& context, const EnvelopeFields& fields) {
  const Options& options = context.options;
  const Diagnostics& say = context.diagnostics;
  const Envelopes::Notes notes{
      [&say](const std::string& line) { say.Say(line); },
      [&say](const std::string& line) {
        say.Say(Utf8(QCoreApplication::translate("quillora-print", "warning: %1").arg(Q(line))));
      },
  };
  // A test page ignores the list options; otherwise the list is read and checked here, before any
  // output is opened.
  auto checked =
      options.testPage
          ? Envelopes::TestPage(options.settingsFile, fields)
          : Envelopes::Check(options.settingsFile,
                             {options.csvFile, options.sheet, options.rows, options.skipBadRows, options.listShownAs},
                             fields, WarningsOf(context), notes, options.notice,
                             options.nameWord.value_or(std::string(kDefaultNameWord)), options.addressing,
                             options.vertical ? Writing::kDown : Writing::kAcross);
  if (auto* refused = std::get_if<std::string>(&checked)) return Refused{std::move(*refused)};
  Envelopes& envelopes = std::get<Envelopes>(checked);
  const std::size_t count = envelopes.count();
  // Comes after Check because the preview names depend on the envelope count, and before output so
  // no input is written over.
  if (auto ontoInput = OutputOntoInput(options, count)) return *std::move(ontoInput);
  // Both callbacks hold a reference to envelopes, which outlives the output calls below.
  const PageSource next = [&envelopes] { return envelopes.Next(); };
  // An empty PNG name means print; otherwise only previews are written.
  if (options.pngFile.empty()) {
    if (auto refused = PrintPages(context, {next, count, [&envelopes] { return envelopes.row(); }})) {
      return *std::move(refused);
    }
  } else {
    WritePreviews(context, next, count);
  }
  // The good rows are out; the bad ones still want mending.
  if (auto leftOut = envelopes.LeftOut()) return Refused{*std::move(leftOut)};
  return std::monostate{};
}

Ending RunMode(const ModeContext& context) {
  const Options& options = context.options;
  // The first mode option found wins, in this order; import and export run before the fields are
  // built.
  if (!options.importContacts.empty()) return FromMode(ImportContacts(context));
  if (!options.exportContacts.empty()) return FromMode(ExportContacts(context));
  auto fields = FieldsToPrint(options);
  if (auto* refused = std::get_if<Refused>(&fields)) return std::move(*refused);
  // The sender is taken into the fields before every later mode, including writing settings and
  // calibration.
  if (auto refused = TakeSender(options, std::get<EnvelopeFields>(fields))) return *std::move(refused);
  if (!options.writeSettings.empty()) {
    return FromMode(WriteNewSettings(options.writeSettings, std::get<EnvelopeFields>(fields)));
  }
  if (options.calibrate) return FromMode(StoreCalibration(context, std::get<EnvelopeFields>(fields)));
  if (!options.contact.empty()) {
    // TakeContact may change the options, so it gets a copy.
    Options withWord = options;
    if (auto refused = TakeContact(withWord, std::get<EnvelopeFields>(fields))) return *std::move(refused);
    return PrintOrPreview({withWord, context.services, context.io, context.diagnostics},
                          std::get<EnvelopeFields>(fields));
  }
  if (!options.group.empty()) {
    // The scratch list stays in scope until this branch returns, so PrintOrPreview reads it while
    // it still exists.
    const ScratchFile list(TemporaryFolder());
    if (auto refused = WriteGroupList(options, list)) return *std::move(refused);
    Options withList = options;
    withList.csvFile = list.path();
    // Messages then name the group instead of the scratch file's path.
    withList.listShownAs = Utf8(QCoreApplication::translate("quillora-print", "group %1").arg(Q(options.group)));
    return PrintOrPreview({withList, context.services, context.io, context.diagnostics},
                          std::get<EnvelopeFields>(fields));
  }
  return PrintOrPreview(context, std::get<EnvelopeFields>(fields));
}

Ending Run(const std::vector<std::string>& args, const PrintToolServices& services, PrintToolStreams io,
           const Diagnostics& diagnostics) {
  auto parsed = ParseArguments(args);
  if (auto* usage = std::get_if<UsageError>(&parsed)) return std::move(*usage);
  const Options& options = std::get<Options>(parsed);
  // Help wins over version; both end as done without running a mode.
  if (options.help) {
    io.out << Usage();
  } else if (options.version) {
    io.out << VersionText("quillora-print");
  } else {
    return RunMode({options, services, io, diagnostics});
  }
  return std::monostate{};
}

}  // namespace

int RunPrintTool(const std::vector<std::string>& args, const PrintToolServices& services, PrintToolStreams io) {
  const Diagnostics diagnostics(io.err);
  Ending ending;
  // Only std::exception and its subclasses are caught; each becomes a Failed through FailureOf.
  try {
    ending = Run(args, services, io, diagnostics);
  } catch (const std::exception& e) {
    ending = FailureOf(e);
  }
  return Finish(std::move(ending), diagnostics);
}

}  // namespace quillora
