/*
 * Writes a double with at most 15 significant digits and no trailing zeros. Exponents from -4 to
 * 14 are written plainly, and others as a digit, the separator, the rest and E with the exponent.
 * FloatToStr passes the locale's decimal separator.
 */
#include "core/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_conversion.h"

namespace quillora {

std::string FormatNumber(double value, std::string_view separator) {
  // Zero, infinities and NaN all give "0".
  if (value == 0.0 || !std::isfinite(value)) return "0";

  // Round to 15 significant digits first; the form depends on the rounded value.
  char buffer[40];
  // %.14e gives one digit, the point and 14 more digits, which makes 15 significant. Rounding here
  // can raise the exponent: 9.999999999999999 becomes 1.00000000000000e+01.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  // 1e15 gives "1E15" and 0.00001 gives "1E-5".
  if (exponent >= 15 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out.append(separator);
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    // 0.05 has the digits "5" and exponent -2: a 0, the separator, one zero and 5.
    out += '0';
    out.append(separator);
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // 123.5 has the digits "1235" and exponent 2, so 3 whole digits give 123.5. 1200 has the
    // digits "12", padded with zeros to 1200.
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out.append(separator);
      out.append(digits, whole);
    }
  }
  return out;
}

std::string FloatToStr(double value) { return FormatNumber(value, DecimalSeparator()); }

}  // namespace quillora
