#pragma once

#include <string>
#include <vector>

namespace quillora::test {

struct CommandResult {
  int exitCode = 0;    // 128 + signal when killed, 127 when it could not start
  std::string output;  // standard output, and standard error when asked for
};

// Runs a program (searched on PATH) with the given arguments, no shell in
// between, standard input from /dev/null, and waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv, bool withErrors = false);

}  // namespace quillora::test
