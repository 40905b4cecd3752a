/*
 * Reads and parses decimal numbers. User input goes through ParseNumber with the locale's
 * separator from DecimalSeparator. The settings file goes through ParseFileDecimal, which needs a
 * full stop. ParseNumber checks the text by hand and rewrites it with a full stop, then converts
 * it in the C locale, so the global locale never affects the result.
 */
#include "core/text/number_conversion.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillora {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Only the space counts, so a tab around the number makes it fail.
bool IsBlank(char c) { return c == ' '; }

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

}  // namespace

const std::string& DecimalSeparator() {
  // The lambda runs once, on the first call; the empty locale name makes newlocale read LC_ALL,
  // LC_NUMERIC and LANG from the environment.
  static const std::string separator = [] {
    std::string found;
    if (const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
      if (const char* radix = nl_langinfo_l(RADIXCHAR, user)) found = radix;
      freelocale(user);
    }
    return found.empty() ? std::string(".") : found;
  }();
  return separator;
}

std::optional<double> ParseNumber(std::string_view text, std::string_view separator) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  const std::string_view s = text.substr(begin, end - begin);

  // Check the grammar by hand, then hand a C-locale copy to strtod.
  std::string normal;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
  std::size_t j = SkipDigits(s, i);
  std::size_t digits = j - i;
  normal.append(s.substr(i, j - i));
  i = j;
  // With an empty separator no fraction is accepted. For separator ",", "1,5e3" is rewritten as
  // "1.5e3" and gives 1500.
  if (!separator.empty() && s.substr(i, separator.size()) == separator) {
    i += separator.size();
    j = SkipDigits(s, i);
    digits += j - i;
    normal += '.';
    normal.append(s.substr(i, j - i));
    i = j;
  }
  // Needs a digit on either side of the separator: "5." and ",5" pass, while "+", "," and "" fail.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    normal += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
    j = SkipDigits(s, i);
    if (j == i) return std::nullopt;
    normal.append(s.substr(i, j - i));
    i = j;
  }
  if (i != s.size()) return std::nullopt;

  // Created once and never freed; strtod_l then reads "." whatever the global locale is.
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  errno = 0;
  const double value = strtod_l(normal.c_str(), nullptr, c);
  // Overflow fails. An underflow that also sets ERANGE still returns its tiny or zero value.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

// from_chars takes no leading "+" and no blanks, and it reports an out-of-range value as an error.
// It does accept "inf" and "nan", which isfinite then rejects.
std::optional<double> ParseFileDecimal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace quillora
