#include "core/base/program_info.h"

#include "core/base/build_info.h"
#include "core/base/message.h"

namespace quillora {

std::string VersionText(std::string_view program) {
  return std::string(program) + " " + kVersion + "\n" + Message("Copyright (C) %1", {kCopyright}) + "\n" +
         Message(
             "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n");
}

std::string BugReportText() {
  return Message("Report bugs to <%1>; home page: <https://%2>.\n", {kBugAddress, kWebAddress});
}

}  // namespace quillora
