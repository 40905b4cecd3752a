#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// The destination that an lpoptions file (what `lpoptions -d NAME` writes)
// makes the default, read as libcups reads it: the first line whose first
// word is "Default" in any letter case, its next word up to a blank or "/"
// (an instance). Comments start with "#". nullopt when no line names one;
// the first such line with a value decides.
std::optional<std::string> LpoptionsDefault(std::string_view text);

}  // namespace quillora
