#pragma once

#include <string>
#include <string_view>

namespace quillora {

// A reason the scheduler gives for a job's or a printer's state
// ("media-empty", "job-canceled-by-user") in words where the catalog has
// them; any other keyword, or one with a severity suffix, is said as it is.
std::string ReasonWord(std::string_view keyword);

}  // namespace quillora
