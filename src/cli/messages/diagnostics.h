#pragma once

#include <ostream>
#include <string>

#include "core/text/excerpt.h"

namespace quillora {

// Standard error as quillora-print writes it: each of its lines names the
// program, as the lines of other tools in a shell's output do.
class Diagnostics {
 public:
  // Longer than any line of ours but for one that quotes a huge name.
  static constexpr std::size_t kLineChars = 4000;

  explicit Diagnostics(std::ostream& err) : err_(err) {}

  // Whatever a line quotes, no control character reaches the terminal.
  void Say(const std::string& line) const { err_ << "quillora-print: " << Excerpt(line, kLineChars) << "\n"; }

 private:
  std::ostream& err_;
};

}  // namespace quillora
