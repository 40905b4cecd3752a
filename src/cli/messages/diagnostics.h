#pragma once

#include <ostream>
#include <string>

namespace quillora {

// Standard error as quillora-print writes it: each of its lines names the
// program, as the lines of other tools in a shell's output do.
class Diagnostics {
 public:
  explicit Diagnostics(std::ostream& err) : err_(err) {}

  void Say(const std::string& line) const { err_ << "quillora-print: " << line << "\n"; }

 private:
  std::ostream& err_;
};

}  // namespace quillora
