#include "core/text/number_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace quillora {

std::string FormatNumber(double value, std::string_view separator) {
  if (value == 0.0 || !std::isfinite(value)) return "0";

  // Round to 15 significant digits first; the form depends on the rounded value.
  // to_chars, unlike printf, ignores the C locale that the toolkit sets.
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int exponent = 0;
  std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, written.ptr, exponent);
  // Rounding to nearest lifts the top of the range past the largest double,
  // and the text would no longer convert back: take the digits below instead.
  double rounded = 0;
  if (std::from_chars(buffer, written.ptr, rounded).ec == std::errc::result_out_of_range) {
    std::size_t last = digits.size();
    while (digits[--last] == '0') digits[last] = '9';
    --digits[last];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent >= 15 || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out.append(separator);
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out.append(separator);
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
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

std::string FormatMillimetres(double mm, int decimals) {
  if (decimals >= 0) {
    const double scale = std::pow(10.0, decimals);
    mm = std::round(mm * scale) / scale;
  }
  return FormatNumber(mm, ".");
}

}  // namespace quillora
