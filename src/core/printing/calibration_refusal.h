#pragma once

#include "core/base/exception.h"

namespace quillora {

// A printer's calibration moves a text off the sheet: refused like bad
// geometry, before that page is drawn.
class CalibrationRefusal : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace quillora
