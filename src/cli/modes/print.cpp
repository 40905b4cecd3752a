#include <QCoreApplication>
#include <algorithm>
#include <chrono>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "cli/modes/printer_in_use.h"
#include "platform/media/media_choice.h"

namespace quillora {
namespace {

// Long enough for a queue that is busy with other jobs.
constexpr std::chrono::seconds kJobWait{120};

// "printing envelope 2 of 5" on a terminal, rewritten in place; the line
// ends when the printing does, so that what follows has a line of its own.
class ProgressLine {
 public:
  ProgressLine(PrintToolStreams io, std::size_t count) : err_(io.err), shown_(io.errIsTerminal), count_(count) {}
  ~ProgressLine() {
    if (written_) err_ << "\n";
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(std::size_t done) {
    if (!shown_) return;
    err_ << "\r"
         << Utf8(QCoreApplication::translate("quillora-print", "printing envelope %1 of %2")
                     .arg(QString::number(done), QString::number(count_)))
         << std::flush;
    written_ = true;
  }

 private:
  std::ostream& err_;
  const bool shown_;
  const std::size_t count_;
  bool written_ = false;
};

// What was printed, as the user reads it.
std::string Printed(bool testPage, std::size_t count) {
  const QString number = QString::number(count);
  if (testPage) return Utf8(QCoreApplication::translate("quillora-print", "test page"));
  return count == 1 ? Utf8(QCoreApplication::translate("quillora-print", "%1 envelope").arg(number))
                    : Utf8(QCoreApplication::translate("quillora-print", "%1 envelopes").arg(number));
}

// The queue's job name stays English, the same for every user of the printer.
std::string JobName(bool testPage, std::size_t count) {
  return "quillora: " +
         (testPage ? std::string("test page") : std::to_string(count) + (count == 1 ? " envelope" : " envelopes"));
}

// The feed and type stored for the printer go with its jobs unless -O
// names them.
void TakeStoredMedia(const ModeContext& context, PrintOutput& output, const CalibrationLookup& calibration) {
  const std::string& named = output.where.destination;
  AddStoredMedia(calibration(named.empty() ? PrinterName(context.services.printer(output)) : named),
                 output.followUp.jobOptions);
}

// "; size iso_c5_162x229mm, feed by-pass-tray, type envelope" for the
// accepted job's line; nothing for a queue that knows no media.
std::string MediumOfJob(const SheetSize& sheet, const SheetMedia& media) {
  if (media.fit == MediaFit::kAsIs) return {};
  const QString byDefault = QCoreApplication::translate("quillora-print", "the printer's default");
  const QString size = media.name.empty()
                           ? QCoreApplication::translate("quillora-print", "custom %1").arg(Q(DescribeSize(sheet)))
                           : Q(media.name);
  return Utf8(QCoreApplication::translate("quillora-print", "; size %1, feed %2, type %3")
                  .arg(size, media.source.empty() ? byDefault : Q(media.source),
                       media.type.empty() ? byDefault : Q(media.type)));
}

}  // namespace

std::optional<Refused> PrintPages(const ModeContext& context, const PageSource& next, std::size_t count) {
  const Options& options = context.options;
  const std::string printed = Printed(options.testPage, count);
  std::string submitted;
  PrintOutput output = options.output;
  output.followUp.jobName = JobName(options.testPage, count);
  output.followUp.wait = options.wait ? kJobWait : std::chrono::milliseconds(0);
  output.followUp.warning = [&](const std::string& message) {
    context.diagnostics.Say(Utf8(QCoreApplication::translate("quillora-print", "warning: %1").arg(Q(message))));
  };
  std::string medium;
  output.followUp.settled = [&](const std::string& printer, const SheetSize& sheet, const SheetMedia& media) {
    // Said when the size is not the sheet's own: the envelope then lies on a
    // larger one.
    if (media.fit == MediaFit::kHoldsSheet) {
      context.diagnostics.Say(Utf8(QCoreApplication::translate("quillora-print", "%1 prints on %2")
                                       .arg(Q(printer), Q(DescribeMedium(media, sheet)))));
    }
    medium = MediumOfJob(sheet, media);
  };
  output.followUp.submitted = [&](const std::string& printer, int job) {
    submitted = Utf8(QCoreApplication::translate("quillora-print", "%1 on %2: %3")
                         .arg(Q(printer + "-" + std::to_string(job)), Q(printer), Q(printed))) +
                medium;
  };
  // A PDF file is not a printer and has no calibration.
  const CalibrationLookup calibration =
      output.where.pdfFile.empty() && !options.settingsFile.empty() ? CalibrationFrom(options.settingsFile) : nullptr;
  if (calibration) TakeStoredMedia(context, output, calibration);

  std::optional<CalibrationRefusal> refusal;
  {
    ProgressLine progress(context.io, count);
    const PrinterInUse printer(context.services.printer(output));
    refusal = PrintEnvelopes(
        next, [&](std::size_t done) { progress.Show(done); }, calibration);
  }
  if (refusal) return Refused{refusal->message};
  if (!submitted.empty()) context.diagnostics.Say(submitted);
  context.io.out << printed << "\n";
  return std::nullopt;
}

}  // namespace quillora
