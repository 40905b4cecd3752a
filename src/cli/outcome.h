#pragma once

#include <string>

namespace quillora {

// A command line the tool cannot run, said in one line.
struct UsageError {
  std::string message;
};

// Input the tool will not act on, said in one line.
struct Refused {
  std::string message;
};

}  // namespace quillora
