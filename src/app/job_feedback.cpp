/*
 * Keeps the status-bar line that reports on the window's last Print. Begin clears the earlier
 * report. The callbacks that FollowUp hands to the printer objects, and PageWarnings, may run on
 * the sending thread; OnWindowThread moves each of them onto the application's thread and drops it
 * if this object is gone. End shows the result and, once a job number is known, starts a timer
 * whose Poll asks the scheduler through question_ until the job is finished or its state cannot be
 * told. Show rebuilds the whole line from the stored parts each time it is called.
 */
#include "app/job_feedback.h"

#include <QCoreApplication>
#include <QThread>

#include "app/window_text.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "core/units/length.h"
#include "platform/paint/warning_text.h"

namespace quillora {
namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }
std::string Millimetres(double mm) { return FormatMillimetres(mm, 1); }

// "120 x 220 毫米", width by length as the sheet is fed.
std::string SizeText(const SheetSize& size) {
  // SheetSize holds its width and length in hundredths, so each passes through Length::Hundredths
  // to become millimetres; a width of 12000 shows as 120 mm.
  return Message("%1 x %2 mm", {FormatMillimetres(Length::Hundredths(size.width).millimetres()),
                                FormatMillimetres(Length::Hundredths(size.length).millimetres())});
}

// The size the job went on and why, then its feed and type.
QString MediumText(const SheetSize& sheet, const SheetMedia& media) {
  // The medium's own name with its own size, used by the same-size case and by both holds-sheet
  // texts.
  const std::string named = Message("%1 (%2)", {media.name, SizeText(media.size)});
  QString size;
  // The fit decides how the size is told; every case but kAsIs goes on to add the feed and the
  // media type.
  switch (media.fit) {
    case MediaFit::kSameSize: size = WindowText("paper %1, the size of the envelope's sheet", {named}); break;
    case MediaFit::kCustomSize: size = WindowText("custom paper %1", {SizeText(sheet)}); break;
    case MediaFit::kHoldsSheet:
      // centred only adds the note that the printer centres the sheet; both texts give the medium
      // and then the sheet's own size.
      size = media.centred ? WindowText(
                                 "paper %1: the printer has no paper of %2; this is the smallest size that "
                                 "holds it, and the envelope prints at its top-left corner, which the "
                                 "printer centres",
                                 {named, SizeText(sheet)})
                           : WindowText(
                                 "paper %1: the printer has no paper of %2; this is the smallest size that "
                                 "holds it, and the envelope prints at its top-left corner",
                                 {named, SizeText(sheet)});
      break;
    // Returns at once, so a printer that knows no sizes gets neither the feed nor the media type
    // in its text.
    case MediaFit::kAsIs: return WindowText("paper %1, sent as it is (the printer knows no sizes)", {SizeText(sheet)});
  }
  // An empty source means no feed was chosen.
  const QString feed = media.source.empty() ? WindowText("the default feed") : WindowText("feed %1", {media.source});
  // With a typeOption the type is shown as option=value, for example "X=Y" when typeOption is "X"
  // and type is "Y"; without one, only the type is shown.
  const QString type =
      media.type.empty()
          ? WindowText("the default media type")
          : WindowText("media type %1", {media.typeOption.empty() ? media.type : media.typeOption + "=" + media.type});
  return WindowText("%1; %2, %3", {size.toStdString(), feed.toStdString(), type.toStdString()});
}

QString WarningText(const ItemWarning& warning) { return Utf8(DescribeWarning(warning, ItemNaming::kByLabel)); }

QString MarginText(const Texts& text, const MarginHit& hit) {
  // Indexed by hit.edge cast to int, so the enum's order must be left, top, right, bottom. The
  // strings are only marked for translation here.
  static const char* const kEdges[] = {
      QT_TRANSLATE_NOOP("quillora-print", "left"), QT_TRANSLATE_NOOP("quillora-print", "top"),
      QT_TRANSLATE_NOOP("quillora-print", "right"), QT_TRANSLATE_NOOP("quillora-print", "bottom")};
  // The text is cut short by Excerpt to 24, so that a long address does not swamp the line.
  return WindowText("\"%1\" starts at %2 x %3 mm, in the printer's unprintable %4 margin (%5 mm)",
                    {Excerpt(FromTexts(text), 24), Millimetres(hit.x), Millimetres(hit.y),
                     Message(kEdges[static_cast<int>(hit.edge)]), Millimetres(hit.margin)});
}

QString StateText(const JobOutcome& outcome) {
  const QString state = JobStateName(outcome.state);
  // Reasons are added only for a state outside these three, such as a stopped job, and only when
  // the scheduler gave some.
  const bool underWay = outcome.state == JobOutcome::State::kPending ||
                        outcome.state == JobOutcome::State::kProcessing ||
                        outcome.state == JobOutcome::State::kCompleted;
  if (underWay || outcome.reasons.empty()) return state;
  return WindowText("%1 (%2)", {state.toStdString(), outcome.reasons});
}

// What the printer objects tell of a job, taken on the window's thread: a
// job is sent from a thread of its own.
template <typename Call>
void OnWindowThread(const QPointer<JobFeedback>& feedback, Call call) {
  // Runs call against feedback on the application's thread and drops it when the JobFeedback has
  // been deleted in the meantime.
  QCoreApplication* application = QCoreApplication::instance();
  // Already on the application's thread: call at once, and still only if the object is alive.
  if (QThread::currentThread() == application->thread()) {
    if (feedback) call(*feedback);
    return;
  }
  // From another thread, the call is queued to the application object's thread. feedback is
  // checked only when the queued call runs, because the object may be deleted before then.
  QMetaObject::invokeMethod(
      application,
      [feedback, call = std::move(call)] {
        if (feedback) call(*feedback);
      },
      Qt::QueuedConnection);
}

}  // namespace

QString JobStateName(JobOutcome::State state) { return Utf8(StateWord(state)); }

// The timer only gets its interval here; End starts it once a job number is known.
JobFeedback::JobFeedback(StatusLine* line, QObject* owner) : QObject(owner), line_(line) {
  poll_.setInterval(kPollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, &JobFeedback::Poll);
}

// Each callback captures a QPointer rather than this, so it may be called after this object is
// gone. Its arguments are copied into the inner lambda, because that lambda runs later on another
// thread. settled ignores its first argument.
JobFollowUp JobFeedback::FollowUp() {
  JobFollowUp followUp;
  const QPointer<JobFeedback> self(this);
  followUp.settled = [self](const std::string&, const SheetSize& sheet, const SheetMedia& media) {
    OnWindowThread(self, [sheet, media](JobFeedback& feedback) { feedback.Settled(sheet, media); });
  };
  followUp.submitted = [self](const std::string& printer, int job) {
    OnWindowThread(self, [printer, job](JobFeedback& feedback) { feedback.Submitted(printer, job); });
  };
  followUp.inMargin = [self](const Texts& text, const MarginHit& hit) {
    OnWindowThread(self, [text, hit](JobFeedback& feedback) { feedback.InMargin(text, hit); });
  };
  return followUp;
}

// Stopping the timer and zeroing job_ also makes Poll discard any answer still on its way about
// the earlier job.
void JobFeedback::Begin() {
  poll_.stop();
  queue_.clear();
  jobId_.clear();
  job_ = 0;
  state_ = WindowText("sending the job…");
  medium_.clear();
  warnings_.clear();
  Show();
}

// Both notes may show at once. Nothing is redrawn here; they appear at the next Show, at the
// latest in End.
void JobFeedback::Queue(const std::optional<Destination>& printer) {
  queue_.clear();
  if (printer && printer->paused) {
    queue_ << WindowText("the printer %1 is paused; the job prints once it is resumed", {printer->name});
  }
  if (printer && !printer->acceptingJobs) queue_ << WindowText("the printer %1 rejects jobs", {printer->name});
}

// Warnings are added to those already held; only Begin clears them.
void JobFeedback::PageWarnings(const std::vector<ItemWarning>& warnings) {
  OnWindowThread(this, [warnings](JobFeedback& feedback) {
    for (const ItemWarning& warning : warnings) feedback.warnings_ << WarningText(warning);
  });
}

void JobFeedback::Settled(const SheetSize& sheet, const SheetMedia& media) { medium_ = MediumText(sheet, media); }

// The job's id reads printer-number, for example "office-12" for job 12 on "office".
void JobFeedback::Submitted(const std::string& printer, int job) {
  jobId_ = printer + "-" + std::to_string(job);
  job_ = job;
  state_ = WindowText("sent");
}

void JobFeedback::InMargin(const Texts& text, const MarginHit& hit) { warnings_ << MarginText(text, hit); }

// With no job number, a failed Print says "not printed". A Print that did not fail leaves the
// state empty, so Show gives no job part at all.
void JobFeedback::End(bool failed) {
  if (job_ == 0) state_ = failed ? WindowText("not printed") : QString();
  Show();
  if (job_ != 0) poll_.start();
}

// The job number is taken when the question is asked, so an answer that arrives after a new Begin
// or Submitted is dropped.
void JobFeedback::Poll() {
  const int job = job_;
  question_.Ask(job, [this, job](const std::optional<JobOutcome>& outcome) {
    if (job != job_) return;  // a Print since
    // With no answer the state cannot be known, so asking again is pointless and the timer stops;
    // a finished job stops it too.
    if (!outcome) {
      state_ = WindowText("the print service cannot say how the job stands");
      poll_.stop();
    } else {
      state_ = StateText(*outcome);
      if (outcome->finished) poll_.stop();
    }
    Show();
  });
}

// The parts are, in order: queue notes, then the job with its state (or a bare state before a
// number exists), then warnings, then the medium. line_ is a QPointer, so a status line that has
// been deleted is simply skipped.
void JobFeedback::Show() {
  if (!line_) return;
  QStringList parts = queue_;
  if (job_ != 0) {
    parts << WindowText("job %1 %2", {jobId_, state_.toStdString()});
  } else if (!state_.isEmpty()) {
    parts << state_;
  }
  parts << warnings_;
  if (!medium_.isEmpty()) parts << medium_;
  line_->SetParts(parts);
}

}  // namespace quillora
