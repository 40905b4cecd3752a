#pragma once

#include <string>
#include <string_view>

namespace quillora {

// At most 15 significant digits, no trailing zeros, `separator` as the decimal
// separator; exponent form ("1E15", "1.5E-5") from 1E15 up and below 0.0001.
std::string FormatNumber(double value, std::string_view separator);

// Millimetres as every message gives them: rounded to `decimals` places
// (none when negative), then FormatNumber with a full stop.
std::string FormatMillimetres(double mm, int decimals = -1);

}  // namespace quillora
