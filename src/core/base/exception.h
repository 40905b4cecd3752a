#pragma once

#include <stdexcept>
#include <string>

namespace quillora {

// The program's failure: carries a message (UTF-8) that the application
// object shows in an error box. Number conversion raises it too.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillora
