#pragma once

namespace quillora {

// Exit statuses of quillora-print.
enum ExitStatus { kDone = 0, kRefused = 1, kBadUsage = 2, kServiceFailed = 3 };

}  // namespace quillora
