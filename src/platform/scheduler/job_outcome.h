#pragma once

#include <chrono>
#include <string>

#include "platform/scheduler/scheduler_link.h"

namespace quillora {

// What the scheduler says of a job once it has finished with it, or when
// the wait for that ran out.
struct JobOutcome {
  enum class State { kPending, kHeld, kProcessing, kStopped, kCancelled, kAborted, kCompleted, kUnknown };
  bool completed = false;
  // Completed, aborted or cancelled; a stopped job is not finished, as the
  // scheduler may still go on with it or cancel it.
  bool finished = false;
  State state = State::kUnknown;
  // The scheduler's reasons alone: "job-aborted-by-system; Filter failed".
  std::string reasons;
  // The state and its reasons as the scheduler words them: "aborted
  // (job-aborted-by-system; Filter failed)".
  std::string description;
};

// A job state in one word, the same in both front ends: "pending" ...
// "completed", "state unknown", in the catalog's language.
std::string StateWord(JobOutcome::State state);

// What the scheduler says of job now, without waiting for it. Throws
// Exception when the scheduler cannot be asked or does not answer in 5 s.
JobOutcome AskJob(int job);

// Asks the scheduler to cancel job; false when it did not (the job is done
// already, or the scheduler cannot be asked).
bool CancelJob(int job);

// Asks the scheduler about job until it is finished with it or stopped, for
// at most limit. Throws Exception when the scheduler cannot be asked, or
// does not answer by the wait's deadline (5 s past limit when not given).
JobOutcome WaitForJob(int job, std::chrono::milliseconds limit);
JobOutcome WaitForJob(int job, std::chrono::milliseconds limit, const SchedulerWait& wait);

}  // namespace quillora
