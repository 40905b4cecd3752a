#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/base/exception.h"
#include "core/text/texts.h"
#include "platform/media/media_choice.h"
#include "platform/output/margin_watch.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {

// What a front end asks of the printing service besides the printing itself.
struct JobFollowUp {
  // The job's name in the queue; empty leaves it unnamed.
  std::string jobName;
  // How long to wait for the scheduler to finish with a job; a job that does
  // not complete within it fails. Zero hands the job over and returns.
  std::chrono::milliseconds wait{0};
  // How long a job may wait on the scheduler in all, from its first request
  // to its outcome: its lookup, its submission and the wait for its outcome
  // share it, so that a scheduler that stops answering at any step is said
  // to within it.
  std::chrono::milliseconds patience{kSchedulerPatience};
  // Told of what prints but may not come out as meant.
  std::function<void(const std::string& message)> warning;
  // Where set, told instead of warning of each text that starts inside the
  // printer's unprintable margin, for a front end that words it itself.
  std::function<void(const Texts& text, const MarginHit& hit)> inMargin{};
  // Told of each job handed to a queue.
  std::function<void(const std::string& printer, int job)> submitted;
  // Further job options (a tray, a media source, copies), passed on as
  // they are after the service's own; a media-source or media-type given
  // here is taken instead of the envelope feed and type it would choose.
  std::vector<std::pair<std::string, std::string>> jobOptions;
  // Told, before each job on a queue is drawn, of the medium its sheet is
  // printed on, and why.
  std::function<void(const std::string& printer, const SheetSize& sheet, const SheetMedia& media)> settled{};
  // Once requested, the job is given up on: the waits on the scheduler end
  // soon after, with JobAbandoned, and a job it has already made is
  // cancelled.
  std::stop_token stop{};
};

// A job that reached the scheduler whole, or may have, and whose outcome is
// not known: it may yet print, so it is not to be sent again.
class JobOutcomeUnknown : public Exception {
 public:
  JobOutcomeUnknown(const std::string& message, std::string printer, int job)
      : Exception(message), printer(std::move(printer)), job(job) {}
  std::string printer;
  int job = 0;
};

}  // namespace quillora
