#pragma once

#include <string>

namespace quillora {

// Exit statuses of quillora-print.
enum ExitStatus { kDone = 0, kRefused = 1, kBadUsage = 2, kServiceFailed = 3 };

// A command line the tool cannot run, said in one line.
struct UsageError {
  std::string message;
};

// Input the tool will not act on, said in one line.
struct Refused {
  std::string message;
};

}  // namespace quillora
