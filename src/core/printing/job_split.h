#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillora {

// How many envelopes each job of a run holds, in order: perJob each, the
// last one the rest; perJob 0 puts them all in one job. No envelopes, no jobs.
std::vector<std::size_t> SplitIntoJobs(std::size_t count, std::size_t perJob);

// A job's name in the queue, English for every user of the printer:
// "quillora: 10 envelopes".
std::string EnvelopesJobName(std::size_t count);

}  // namespace quillora
