#pragma once

#include <chrono>
#include <string>

namespace quillora {

// What the scheduler says of a job once it has finished with it, or when
// the wait for that ran out.
struct JobOutcome {
  bool completed = false;
  bool finished = false;  // completed, aborted, cancelled, or stopped on a printer fault
  // The state and its reasons as the scheduler words them: "aborted
  // (job-aborted-by-system; Filter failed)".
  std::string description;
};

// Asks the scheduler about job until it is finished with it, for at most
// limit. Throws Exception when the scheduler cannot be asked.
JobOutcome WaitForJob(int job, std::chrono::milliseconds limit);

}  // namespace quillora
