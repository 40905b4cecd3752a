#pragma once

#include <string>

namespace quillora {

// The system's words for an errno value, in UTF-8 as every text of ours is:
// the C library gives them in the locale's character set, GB18030 in a
// zh_CN.GB18030 locale.
std::string SystemReason(int error);

}  // namespace quillora
