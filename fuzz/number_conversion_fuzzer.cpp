// The number conversion against the grammar written out as a regular
// expression, and the formatting of every number it reads converting back.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>

#include "check.h"
#include "core/text/number_conversion.h"
#include "core/text/number_format.h"

namespace {

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
// Blanks, an optional sign, digits with an optional fraction after the
// separator (at least one digit in all), an optional exponent, blanks.
std::regex Grammar(const std::string& separator) {
  std::string escaped;
  for (const char c : separator)
    escaped += std::string("\\x") + "0123456789abcdef"[(c >> 4) & 0xF] + "0123456789abcdef"[c & 0xF];
  return std::regex("^ *[+-]?(?:[0-9]+(?:" + escaped + "[0-9]*)?|" + escaped + "[0-9]+)(?:[eE][+-]?[0-9]+)? *$");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kSeparators[] = {".", ",", "\xD9\xAB", "'"};  // the last two as some locales have them
  static const std::regex kGrammars[] = {Grammar(kSeparators[0]), Grammar(kSeparators[1]), Grammar(kSeparators[2]),
                                         Grammar(kSeparators[3])};
  FuzzedDataProvider input(data, size);
  const std::size_t which = input.ConsumeIntegralInRange<std::size_t>(0, 3);
  const std::string& separator = kSeparators[which];
  const std::string text = input.ConsumeRandomLengthString(80);

  const auto parsed = quillora::ParseNumber(text, separator);
  const bool grammatical = std::regex_match(text, kGrammars[which]);
  if (!grammatical) {
    Check(!parsed);
    return 0;
  }

  // The value, read independently: trimmed, the sign apart, "." for the separator.
  std::string plain = text.substr(text.find_first_not_of(' '));
  plain.erase(plain.find_last_not_of(' ') + 1);
  const bool negative = plain[0] == '-';
  if (plain[0] == '+' || plain[0] == '-') plain.erase(0, 1);
  if (const auto at = plain.find(separator); at != std::string::npos) plain.replace(at, separator.size(), ".");
  double expected = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
  if (error == std::errc::result_out_of_range) {
    // Too large fails; too small reads as zero or a subnormal.
    if (parsed) Check(std::fabs(*parsed) < std::numeric_limits<double>::min());
    return 0;
  }
  Check(error == std::errc() && end == plain.data() + plain.size());
  Check(parsed.has_value());
  Check(*parsed == (negative ? -expected : expected));

  const std::string written = quillora::FormatNumber(*parsed, separator);
  const auto back = quillora::ParseNumber(written, separator);
  Check(back.has_value());
  Check(std::fabs(*back - *parsed) <= std::max(std::fabs(*parsed) * 1e-14, 1e-320));
  return 0;
}
