#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/exception.h"
#include "core/printing/job_split.h"
#include "core/printing/printer_in_use.h"
#include "platform/media/media_choice.h"
#include "platform/output/job_follow_up.h"

namespace quillora {
namespace {

// "printing envelope 2 of 5" on a terminal, rewritten in place; the line
// ends when the printing does, so that what follows has a line of its own.
// For scripts (--progress) a line of its own every 100 envelopes instead.
class ProgressLine {
 public:
  ProgressLine(PrintToolStreams io, const Diagnostics& diagnostics, std::size_t count, bool lines)
      : err_(io.err), diagnostics_(diagnostics), shown_(io.errIsTerminal && !lines), lines_(lines), count_(count) {}
  ~ProgressLine() { EndLine(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(std::size_t done) {
    const QString of = QString::number(count_);
    if (lines_ && done % kEnvelopesPerLine == 0) {
      diagnostics_.Say(Utf8(
          QCoreApplication::translate("quillora-print", "%1 of %2 envelopes drawn").arg(QString::number(done), of)));
    }
    if (!shown_) return;
    err_ << "\r"
         << Utf8(QCoreApplication::translate("quillora-print", "printing envelope %1 of %2")
                     .arg(QString::number(done), of))
         << std::flush;
    written_ = true;
  }
  // Before a line of the tool's own.
  void EndLine() {
    if (written_) err_ << "\n";
    written_ = false;
  }

 private:
  static constexpr std::size_t kEnvelopesPerLine = 100;
  std::ostream& err_;
  const Diagnostics& diagnostics_;
  const bool shown_, lines_;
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
  return testPage ? std::string("quillora: test page") : EnvelopesJobName(count);
}

// The feed and type stored for the printer go with its jobs unless -O
// names them.
void TakeStoredMedia(const ModeContext& context, PrintOutput& output, const CalibrationLookup& calibration) {
  const std::string& named = output.where.destination;
  AddStoredMedia(calibration(named.empty() ? PrinterName(context.services.printer(output)) : named),
                 output.followUp.jobOptions);
}

// A value by the printer's name for it, with the keyword sent: "MP Tray
// (by-pass-tray)".
QString Shown(const std::string& keyword, const std::string& shown) {
  return shown.empty() || shown == keyword ? Q(keyword) : QString("%1 (%2)").arg(Q(shown), Q(keyword));
}

// The queue's default, by its name, and why no envelope one was taken.
QString ByDefault(const std::string& shown, const std::string& why) {
  QString text = shown.empty()
                     ? QCoreApplication::translate("quillora-print", "the printer's default")
                     : QCoreApplication::translate("quillora-print", "the printer's default, %1").arg(Q(shown));
  if (!why.empty()) text += QCoreApplication::translate("quillora-print", " (%1)").arg(Q(why));
  return text;
}

// "; size Envelope C5 (iso_c5_162x229mm, 161.93 x 228.95 mm), feed MP Tray
// (by-pass-tray), type Envelopes (envelope)" for the accepted job's line:
// what was sent, in the printer's words; nothing for a queue that knows no
// media.
std::string MediumOfJob(const SheetSize& sheet, const SheetMedia& media) {
  if (media.fit == MediaFit::kAsIs) return {};
  const QString millimetres = Q(DescribeSize(media.size));
  QString size;
  if (media.name.empty()) {
    size = QCoreApplication::translate("quillora-print", "custom %1").arg(Q(DescribeSize(sheet)));
  } else if (media.shownName.empty()) {
    size = QString("%1 (%2)").arg(Q(media.name), millimetres);
  } else {
    size = QString("%1 (%2, %3)").arg(Q(media.shownName), Q(media.name), millimetres);
  }
  const QString source = media.source.empty() ? ByDefault(media.shownSource, media.noEnvelopeFeed)
                                              : Shown(media.source, media.shownSource);
  const QString type =
      media.type.empty()
          ? ByDefault(media.shownType, media.noEnvelopeType)
          : Shown(media.typeOption.empty() ? media.type : media.typeOption + "=" + media.type, media.shownType);
  return Utf8(QCoreApplication::translate("quillora-print", "; size %1, feed %2, type %3").arg(size, source, type));
}

}  // namespace

std::optional<Refused> PrintPages(const ModeContext& context, const Pages& pages) {
  const Options& options = context.options;
  const std::size_t count = pages.count;
  const std::vector<std::size_t> jobSizes = SplitIntoJobs(count, options.perJob);
  const std::size_t jobs = jobSizes.size();
  const std::string printed = Printed(options.testPage, count);
  std::string submitted;
  PrintOutput output = options.output;
  output.followUp.wait = options.wait ? options.patience : std::chrono::milliseconds(0);
  output.followUp.patience = options.patience;
  output.followUp.warning = [&](const std::string& message) {
    context.diagnostics.Say(Utf8(QCoreApplication::translate("quillora-print", "warning: %1").arg(Q(message))));
  };
  std::string medium;
  output.followUp.settled = [&](const std::string& printer, const SheetSize& sheet, const SheetMedia& media) {
    // Said when the size is not the sheet's own: the envelope then lies on a
    // larger one; once for a run of several jobs.
    if (media.fit == MediaFit::kHoldsSheet && medium.empty()) {
      context.diagnostics.Say(Utf8(QCoreApplication::translate("quillora-print", "%1 prints on %2")
                                       .arg(Q(printer), Q(DescribeMedium(media, sheet)))));
    }
    medium = MediumOfJob(sheet, media);
  };
  std::size_t inJob = 0;
  output.followUp.submitted = [&](const std::string& printer, int job) {
    submitted = Utf8(QCoreApplication::translate("quillora-print", "%1 on %2: %3")
                         .arg(Q(printer + "-" + std::to_string(job)), Q(printer),
                              Q(jobs == 1 ? printed : Printed(false, inJob)))) +
                medium;
  };
  // A PDF file is not a printer and has no calibration.
  const CalibrationLookup calibration =
      output.where.pdfFile.empty() && !options.settingsFile.empty() ? CalibrationFrom(options.settingsFile) : nullptr;
  if (calibration) TakeStoredMedia(context, output, calibration);

  ProgressLine progress(context.io, context.diagnostics, count, options.progress);
  std::size_t done = 0, lastRow = 0;
  for (std::size_t job = 1; job <= jobs; ++job) {
    inJob = jobSizes[job - 1];
    output.followUp.jobName = JobName(options.testPage, inJob);
    submitted.clear();
    // The job's rows, from its first page on.
    std::size_t firstRow = lastRow + 1, taken = 0;
    const PageSource jobPages = [&]() -> std::optional<EnvelopePage> {
      if (taken == inJob) return std::nullopt;
      auto page = pages.next();
      if (page && taken++ == 0 && pages.row() > 0) firstRow = pages.row();
      return page;
    };
    const auto left = [&] {
      const QString rows = taken == inJob ? QString::number(firstRow) + "-" + QString::number(pages.row())
                                          : QString::number(firstRow) + "-";
      return Utf8(QCoreApplication::translate("quillora-print",
                                              "job %1 of %2 (rows %3) did not print, nor anything after it; "
                                              "--rows %4 prints what is left")
                      .arg(QString::number(job), QString::number(jobs), rows, Q(options.rows.From(firstRow).Text())));
    };
    // A job that may yet print is not to be sent again.
    const auto mayYetPrint = [&] {
      const QString rows = QString::number(firstRow) + "-" + QString::number(pages.row());
      if (job == jobs) {
        return Utf8(QCoreApplication::translate("quillora-print", "that is job %1 of %2 (rows %3), the last")
                        .arg(QString::number(job), QString::number(jobs), rows));
      }
      return Utf8(
          QCoreApplication::translate("quillora-print",
                                      "that is job %1 of %2 (rows %3); nothing after it was sent; --rows "
                                      "%4 prints what is left")
              .arg(QString::number(job), QString::number(jobs), rows, Q(options.rows.From(pages.row() + 1).Text())));
    };
    std::optional<CalibrationRefusal> refusal;
    try {
      const PrinterInUse printer(context.services.printer(output));
      refusal = PrintEnvelopes(
          jobPages, [&](std::size_t n) { progress.Show(done + n); }, calibration);
    } catch (const JobOutcomeUnknown& e) {
      if (jobs == 1) throw;
      progress.EndLine();
      throw Exception(std::string(e.what()) + "; " + mayYetPrint());
    } catch (const Exception& e) {
      if (jobs == 1) throw;
      progress.EndLine();
      throw Exception(std::string(e.what()) + "; " + left());
    }
    if (refusal) return Refused{refusal->message + (job > 1 ? "; " + left() : std::string())};
    done += inJob;
    lastRow = pages.row();
    progress.EndLine();
    if (jobs == 1) continue;
    // Each job's rows and outcome: a script may resume after the last that printed.
    const QString outcome = options.wait && options.output.where.pdfFile.empty()
                                ? QCoreApplication::translate("quillora-print", "printed")
                                : QCoreApplication::translate("quillora-print", "sent");
    context.diagnostics.Say(
        Utf8(QCoreApplication::translate("quillora-print", "job %1 of %2 (rows %3-%4) %5: %6")
                 .arg(QString::number(job), QString::number(jobs), QString::number(firstRow), QString::number(lastRow),
                      outcome, Q(submitted.empty() ? Printed(false, inJob) : submitted))));
  }
  if (jobs == 1 && !submitted.empty()) context.diagnostics.Say(submitted);
  context.io.out << printed << "\n";
  return std::nullopt;
}

}  // namespace quillora
