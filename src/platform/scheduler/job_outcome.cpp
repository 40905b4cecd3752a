/*
 * Finds out over IPP what became of a print job, and cancels jobs. AskOnce sends one
 * Get-Job-Attributes request on a SchedulerLink. It joins the job's state, its reasons and the
 * printer's message into a JobOutcome; for a stopped, cancelled or aborted job it also adds the
 * printer's own reasons. WaitForJob repeats AskOnce on a single link, with a growing pause, until
 * the job is finished, stopped or out of time. AskJob asks only once. CancelJob sends Cancel-Job
 * and reports any failure as false.
 */
#include "platform/scheduler/job_outcome.h"

#include <algorithm>
#include <thread>

#include <QtGlobal>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "platform/scheduler/cups_handles.h"
#include "platform/scheduler/reason_words.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {
namespace {

using Clock = std::chrono::steady_clock;
// Most jobs are done within moments; a long one is not asked after often.
constexpr std::chrono::milliseconds kFirstPoll{10};
// The pause starts at 10 ms and doubles each round (10, 20, 40, 80, 160 ms), then stays at 200 ms.
constexpr std::chrono::milliseconds kLongestPoll{200};

// Any value outside the seven IPP job states maps to kUnknown.
JobOutcome::State StateOf(int state) {
  switch (state) {
    case IPP_JSTATE_PENDING: return JobOutcome::State::kPending;
    case IPP_JSTATE_HELD: return JobOutcome::State::kHeld;
    case IPP_JSTATE_PROCESSING: return JobOutcome::State::kProcessing;
    case IPP_JSTATE_STOPPED: return JobOutcome::State::kStopped;
    case IPP_JSTATE_CANCELED: return JobOutcome::State::kCancelled;
    case IPP_JSTATE_ABORTED: return JobOutcome::State::kAborted;
    case IPP_JSTATE_COMPLETED: return JobOutcome::State::kCompleted;
    default: return JobOutcome::State::kUnknown;
  }
}

// Why the job's printer stopped it, where it says: the filters' reasons
// ("hplip.plugin-error") stay on the printer, not on the job.
std::string PrinterReasons(const SchedulerLink& link, const char* printerUri) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-reasons");
  const Ipp response(cupsDoRequest(link.get(), request, "/"));
  ipp_attribute_t* reasons =
      response ? ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD) : nullptr;
  std::string why;
  bool plugin = false;
  // With no reasons attribute the loop does nothing. "none" and "paused" are dropped, as they
  // explain nothing.
  for (int i = 0; reasons && i < ippGetCount(reasons); ++i) {
    const std::string reason = ippGetString(reasons, i, nullptr);
    if (reason == "none" || reason == "paused") continue;
    why += (why.empty() ? "" : ", ") + ReasonWord(reason);
    // However many hplip.plugin reasons appear, the install hint is added only once, after all the
    // reasons.
    plugin = plugin || reason.starts_with("hplip.plugin");
  }
  if (plugin) {
    why += "; " + Message(
                      "the printer's driver needs HP's own plugin, which is not installed: install it with "
                      "\"hp-plugin -i\"");
  }
  return why;
}

std::string StateName(int state) {
  const JobOutcome::State known = StateOf(state);
  // An unknown state keeps its number: 42 gives "in state 42".
  if (known == JobOutcome::State::kUnknown) return Message("in state %1", {std::to_string(state)});
  return StateWord(known);
}

JobOutcome AskOnce(const SchedulerLink& link, int job) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  // The job URI always names localhost, whatever server the link reaches.
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                       "job-printer-uri"};
  // The count 4 must match the size of wanted.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  const Ipp response(cupsDoRequest(link.get(), request, "/jobs/"));
  // Any status above the successful range counts as failure. Failure then decides whether to blame
  // the stop, the deadline, a scheduler that went away, or this message.
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw link.Failure(
        Message("The scheduler cannot say what became of job %1: %2", {std::to_string(job), cupsLastErrorString()}));
  }
  const int state = ippGetInteger(ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM), 0);
  std::string why;
  if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(reasons); ++i) {
      const std::string reason = ippGetString(reasons, i, nullptr);
      // Job reasons are joined with ", ", and the printer's message and the printer's reasons with
      // "; ". For example: "aborted (job-aborted-by-system; Filter failed)".
      if (reason != "none") why += (why.empty() ? "" : ", ") + ReasonWord(reason);
    }
  }
  if (ipp_attribute_t* message = ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_TEXT)) {
    const std::string text = ippGetString(message, 0, nullptr);
    if (!text.empty()) why += (why.empty() ? "" : "; ") + text;
  }
  ipp_attribute_t* printer = ippFindAttribute(response.get(), "job-printer-uri", IPP_TAG_URI);
  // Covers stopped, cancelled and aborted, which lie between IPP_JSTATE_STOPPED and
  // IPP_JSTATE_COMPLETED, with completed itself left out.
  if (state >= IPP_JSTATE_STOPPED && state != IPP_JSTATE_COMPLETED && printer) {
    const std::string more = PrinterReasons(link, ippGetString(printer, 0, nullptr));
    if (!more.empty()) why += (why.empty() ? "" : "; ") + Message("the printer: %1", {more});
  }
  JobOutcome outcome;
  outcome.completed = state == IPP_JSTATE_COMPLETED;
  // A stopped job waits for someone to mend the printer, or to cancel it.
  outcome.finished = state > IPP_JSTATE_STOPPED;
  outcome.state = StateOf(state);
  outcome.reasons = why;
  outcome.description = StateName(state) + (why.empty() ? "" : " (" + why + ")");
  return outcome;
}

}  // namespace

std::string StateWord(JobOutcome::State state) {
  switch (state) {
    case JobOutcome::State::kPending: return Message("pending");
    case JobOutcome::State::kHeld: return Message("held");
    case JobOutcome::State::kProcessing: return Message("processing");
    case JobOutcome::State::kStopped: return Message("stopped");
    case JobOutcome::State::kCancelled: return Message("cancelled");
    case JobOutcome::State::kAborted: return Message("aborted");
    case JobOutcome::State::kCompleted: return Message("completed");
    case JobOutcome::State::kUnknown: break;
  }
  return Message("state unknown");
}

// A failed connection becomes false, as does an error status. Only statuses up to
// IPP_STATUS_OK_EVENTS_COMPLETE count as cancelled.
bool CancelJob(int job) {
  try {
    const SchedulerLink link(Clock::now() + std::chrono::seconds(5));
    ipp_t* request = ippNewRequest(IPP_OP_CANCEL_JOB);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const Ipp response(cupsDoRequest(link.get(), request, "/jobs/"));
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  } catch (const Exception&) {
    return false;
  }
}

// Gives the single question a link with a 5 s deadline.
JobOutcome AskJob(int job) { return AskOnce(SchedulerLink(Clock::now() + std::chrono::seconds(5)), job); }

JobOutcome WaitForJob(int job, std::chrono::milliseconds limit) {
  // A last question may take a moment past the wait, never long.
  return WaitForJob(job, limit, SchedulerWait::Starting(limit + std::chrono::seconds(5)));
}

JobOutcome WaitForJob(int job, std::chrono::milliseconds limit, const SchedulerWait& wait) {
  // This polling deadline is separate from the link's. Once it passes, the last answer is returned
  // as it is rather than raised.
  const auto deadline = Clock::now() + limit;
  const SchedulerLink link(wait);
  // The one link is reused for every question, so the connection is made only once per wait.
  for (auto pause = kFirstPoll;; pause = std::min(pause * 2, kLongestPoll)) {
    // A stopped job returns at once instead of being polled until limit. Any failure to get an
    // answer propagates from AskOnce.
    JobOutcome outcome = AskOnce(link, job);
    // Nobody is waiting for a printer to be mended.
    if (outcome.finished || outcome.state == JobOutcome::State::kStopped || Clock::now() >= deadline) return outcome;
    // The deadline is tested only after each answer, so the last sleep may overrun it by up to 200
    // ms.
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace quillora
