#pragma once

#include <string>
#include <string_view>

namespace quillora {

// What --version prints for one of our programs: its name and version, then
// the copyright and licence lines, each ending in a line break.
std::string VersionText(std::string_view program);

// The last line of --help: where to report bugs, and the home page.
std::string BugReportText();

}  // namespace quillora
