/*
 * Splits a run of envelopes into job sizes and names the jobs.
 */
#include "core/printing/job_split.h"

#include <algorithm>

namespace quillora {

std::vector<std::size_t> SplitIntoJobs(std::size_t count, std::size_t perJob) {
  if (perJob == 0) perJob = count;
  std::vector<std::size_t> jobs;
  // Example: 10 envelopes at 4 per job give 4, 4, 2; a count of 0 gives no jobs.
  for (std::size_t left = count; left > 0; left -= jobs.back()) jobs.push_back(std::min(perJob, left));
  return jobs;
}

std::string EnvelopesJobName(std::size_t count) {
  return "quillora: " + std::to_string(count) + (count == 1 ? " envelope" : " envelopes");
}

}  // namespace quillora
