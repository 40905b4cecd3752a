#pragma once

#include <stdexcept>
#include <string>

namespace quillora {

// The program's failure: carries a message (UTF-8) that the application
// object shows in an error box and quillora-print prints (exit 3). Raised
// by a failing service; a refusal of input is a value, never this.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillora
