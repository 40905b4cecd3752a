/*
 * Tests both directions of number text. ParseNumber accepts an optionally signed decimal with an
 * optional exponent, padded only by spaces and using the given separator; anything else, and any
 * overflow, gives nullopt. FormatNumber writes at most fifteen significant digits, either plain or
 * with an E exponent. Its text must parse back close to the value, for chosen values, for both
 * separators and for random bit patterns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "core/text/number_conversion.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

struct ParseCase {
  const char* text;
  const char* separator;
  // nullopt marks text that must be rejected; otherwise the parsed double must equal this value
  // exactly.
  std::optional<double> expected;
};

TEST(ParseNumber, AcceptsTheGrammarAndNothingElse) {
  // Underflow yields zero but overflow is refused: 1e-400 parses as 0, while 1e400 and -1e400 give
  // nullopt, as do inf, nan and hex. Only the given separator acts as the decimal point, so 220,5
  // parses with a comma but not with a point, and grouping such as 1,000 is rejected.
  const ParseCase cases[] = {
      {"220", ".", 220},
      {" 12.5 ", ".", 12.5},
      {"+14", ".", 14},
      {"-10", ".", -10},
      {"1.2E1", ".", 12},
      {"2.2e2", ".", 220},
      {"1e-3", ".", 0.001},
      {"1E+3", ".", 1000},
      {".5", ".", 0.5},
      {"5.", ".", 5},
      {"220,5", ",", 220.5},
      {"0", ".", 0},
      {"1e-400", ".", 0},  // underflow is not a failure
      {"", ".", std::nullopt},
      {"   ", ".", std::nullopt},
      {"220mm", ".", std::nullopt},
      {"220,5", ".", std::nullopt},
      {"220.5", ",", std::nullopt},
      {"1,000", ".", std::nullopt},
      {"abc", ".", std::nullopt},
      {"\xA3\xB2\xA3\xB2", ".", std::nullopt},  // full-width digits
      {"+", ".", std::nullopt},
      {".", ".", std::nullopt},
      {"1E", ".", std::nullopt},
      {"1E+", ".", std::nullopt},
      {"E5", ".", std::nullopt},
      {"+-1", ".", std::nullopt},
      {"1 2", ".", std::nullopt},
      {"\t12", ".", std::nullopt},
      {"0x10", ".", std::nullopt},
      {"1e400", ".", std::nullopt},
      {"-1e400", ".", std::nullopt},
      {"inf", ".", std::nullopt},
      {"nan", ".", std::nullopt},
      {"infinity", ".", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.separator + "'");
    EXPECT_EQ(ParseNumber(c.text, c.separator), c.expected);
  }
}

TEST(FormatNumber, FifteenDigitsPlainOrExponent) {
  // The fifteen-digit rounding decides the form. 999999999999999 stays plain, 9999999999999999
  // rounds to 1E16, and 0.1 + 0.2 shows as 0.3 because its error lies past the fifteenth digit.
  // Negative zero shows as 0.
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {110, "110"},
      {114.5, "114.5"},
      {110.25, "110.25"},
      {-5, "-5"},
      {0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {9999999999999999.0, "1E16"},
      {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {-2.5e20, "-2.5E20"},
      {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.6, "123456789012346"},
      // Rounded up these would lie beyond the largest double.
      {std::numeric_limits<double>::max(), "1.79769313486231E308"},
      {-std::numeric_limits<double>::max(), "-1.79769313486231E308"},
      {std::nextafter(std::numeric_limits<double>::max(), 0.0), "1.79769313486231E308"},
      {1.7976931348623e308, "1.7976931348623E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatNumber(c.value, "."), c.expected);
  }
  // The separator also stands in the mantissa of an exponent form, as in 1,5E-5.
  EXPECT_EQ(FormatNumber(114.5, ","), "114,5");
  EXPECT_EQ(FormatNumber(1.5e-5, ","), "1,5E-5");
}

TEST(FormatNumber, EveryTextConvertsBack) {
  // Each value is tried with both separators, and the tolerance of 1e-14 relative allows for the
  // fifteen-digit rounding.
  for (const double value : {110.0, 114.5, -35.0, 1e15, 1.5e-5, 0.0001, 0.1 + 0.2, 1.0 / 3.0, 6.02e23, -1e-300}) {
    for (const char* separator : {".", ","}) {
      const std::string text = FormatNumber(value, separator);
      const auto back = ParseNumber(text, separator);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back, value, std::fabs(value) * 1e-14) << text;
    }
  }
}

TEST(FormatNumber, RandomDoublesConvertBack) {
  // The fixed seed makes every run test the same 200000 bit patterns. NaN and infinities are
  // skipped because ParseNumber rejects inf and nan.
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    // Reinterpreting random bits spreads the values over every exponent, subnormals included.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = FormatNumber(value, ".");
    const auto back = ParseNumber(text, ".");
    ASSERT_TRUE(back.has_value()) << text;
    // Fifteen digits hold every double to within about 1e-15 of itself; the
    // smallest subnormals carry fewer bits, so they are bounded absolutely.
    ASSERT_NEAR(*back, value, std::max(std::fabs(value) * 1e-14, 1e-320)) << text;
  }
}

}  // namespace
}  // namespace quillora
