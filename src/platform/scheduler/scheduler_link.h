#pragma once

#include <cups/cups.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <utility>

#include "core/base/exception.h"
#include "platform/scheduler/cups_handles.h"

namespace quillora {

// How long the scheduler is given, by default, to answer all the requests of
// one job (its lookup, its submission, the wait for its outcome): as long as
// quillora-print says it waits for a job.
inline constexpr std::chrono::seconds kSchedulerPatience{120};

// What a job given up on before the scheduler had it says.
Exception JobAbandoned();

// The time given to a run of requests, from its start: every link made for
// it ends its waits by the same deadline, and a scheduler that stops
// answering at any step is said to have not answered since the start.
struct SchedulerWait {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start;
  Clock::time_point deadline;

  static SchedulerWait Starting(std::chrono::milliseconds patience) {
    const Clock::time_point now = Clock::now();
    return {now, now + patience};
  }
  std::chrono::milliseconds Left() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  }
};

// A connection of our own to the scheduler on which every wait ends by a
// deadline, so that a scheduler that is stopped, or has gone away, is said
// in bounded time rather than waited for, or taken for a missing printer.
// A wait also ends soon after `stop` is requested: a job given up on.
class SchedulerLink {
 public:
  using Clock = std::chrono::steady_clock;

  // Raises Exception when the scheduler cannot be reached, or JobAbandoned
  // when stop was requested.
  explicit SchedulerLink(SchedulerWait wait = SchedulerWait::Starting(kSchedulerPatience), std::stop_token stop = {});
  explicit SchedulerLink(Clock::time_point deadline, std::stop_token stop = {})
      : SchedulerLink(SchedulerWait{Clock::now(), deadline}, std::move(stop)) {}
  // libcups holds on to its deadline.
  SchedulerLink(const SchedulerLink&) = delete;
  SchedulerLink& operator=(const SchedulerLink&) = delete;

  http_t* get() const { return http_.get(); }

  // Asks the scheduler one plain question on the link; raises Failure when
  // it does not answer or has gone. libcups' lookups ask several, each with
  // waits of their own, so they are asked only once this one is answered.
  void Check() const;
  // Whether the deadline has passed.
  bool OutOfTime() const { return Clock::now() >= deadline_; }

  // Why a request just made on the link failed: it was given up on, the
  // scheduler did not answer by the deadline, or has gone away; otherwise
  // `otherwise`.
  Exception Failure(const std::string& otherwise) const;

 private:
  static int StillWaiting(http_t* http, void* link);

  Clock::time_point deadline_;
  Clock::time_point start_;
  std::stop_token stop_;
  Http http_;
};

}  // namespace quillora
