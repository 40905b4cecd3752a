/*
 * Checks AutoMarginsCommand, which fills the ten position fields from the envelope's length and
 * width. Computed values are compared as text, so the number formatting is checked as well. When
 * either side is empty or does not parse, it must show exactly one prompt and change no field.
 */
#include <gtest/gtest.h>

#include "core/envelope/auto_margins.h"
#include "core/text/number_conversion.h"

namespace quillora {
namespace {

std::vector<std::string> TenFields(const EnvelopeFields& f) {
  return {f.Postcode1Left, f.Postcode1Up, f.Postcode1Gap, f.Postcode1Height, f.Addr1Left,
          f.Addr1Up,       f.Addr2Left,   f.Addr2Up,      f.Postcode2Left,   f.Postcode2Up};
}

TEST(AutoMargins, WritesTheStandardLayout) {
  const struct {
    const char* length;
    const char* width;
    std::vector<std::string> computed;  // Addr2Left, Addr2Up, Postcode2Left, Postcode2Up
  } cases[] = {
      {"220", "110", {"110", "80", "195", "101"}},
      {"229", "162", {"114.5", "132", "204", "153"}},
      {"220.5", "110", {"110.25", "80", "195.5", "101"}},
      {"220", "30", {"110", "0", "195", "21"}},
      {"220", "25", {"110", "-5", "195", "16"}},
      {"-10", "-5", {"-5", "-35", "-35", "-14"}},
      {"2.2E2", "110", {"110", "80", "195", "101"}},
      {" +220 ", "110", {"110", "80", "195", "101"}},
      {"2e15", "1e-5", {"1E15", "-29.99999", "1.99999999999998E15", "-8.99999"}},
      {"1.7976931348623157e308",
       "1.7976931348623157e308",
       {"8.98846567431158E307", "1.79769313486231E308", "1.79769313486231E308", "1.79769313486231E308"}},
  };
  // Results are written with at most 15 significant digits and an upper-case E. For example, 2e15
  // - 25 = 1.999999999999975e15 is written as "1.99999999999998E15". Blanks, a sign and an
  // exponent in the input are accepted.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " x " + c.width);
    EnvelopeFields f;
    f.EnvelopeLength = c.length;
    f.EnvelopeWidth = c.width;
    f.Name1 = "kept";
    // Positions the user typed are overwritten. The size and other texts such as Name1 are left as
    // they were.
    f.Postcode1Left = "typed by the user";
    int prompts = 0;
    AutoMarginsCommand(f, [&](const Texts&) { ++prompts; });
    EXPECT_EQ(prompts, 0);
    std::vector<std::string> expected = {"14", "12", "10", "5", "14", "30"};
    // The first six values are fixed. The last four follow the size; for 220 x 110 they are 220 /
    // 2 = 110, 110 - 30 = 80, 220 - 25 = 195 and 110 - 9 = 101.
    expected.insert(expected.end(), c.computed.begin(), c.computed.end());
    EXPECT_EQ(TenFields(f), expected);
    EXPECT_EQ(f.EnvelopeLength, c.length);
    EXPECT_EQ(f.Name1, "kept");
    // Every written value must parse back with the current decimal separator.
    for (const std::string& text : TenFields(f)) EXPECT_TRUE(ParseNumber(text, DecimalSeparator())) << text;
  }
}

TEST(AutoMargins, RefusalsChangeNothing) {
  const struct {
    const char* length;
    const char* width;
    const char* prompt;
  } cases[] = {
      {"", "110", "请先设置信封长宽。"}, {"220", "", "请先设置信封长宽。"},  {"x", "", "请先设置信封长宽。"},
      {"", "x", "请先设置信封长宽。"},   {"220mm", "110", "信封长宽有误。"}, {"220,5", "110", "信封长宽有误。"},
      {"220", "  ", "信封长宽有误。"},   {"1e999", "110", "信封长宽有误。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " x " + c.width);
    EnvelopeFields f;
    f.EnvelopeLength = c.length;
    f.EnvelopeWidth = c.width;
    f.Addr2Up = "mine";
    const EnvelopeFields before = f;
    std::vector<std::string> prompts;
    AutoMarginsCommand(f, [&](const Texts& text) { prompts.push_back(FromTexts(text)); });
    // Emptiness is checked before parsing, so "x" with "" gets the first prompt. A width of blanks
    // counts as a bad number, not as empty.
    EXPECT_EQ(prompts, std::vector<std::string>{c.prompt});
    // The whole EnvelopeFields is compared, so no field at all may change on a refusal.
    EXPECT_EQ(f, before);
  }
}

}  // namespace
}  // namespace quillora
