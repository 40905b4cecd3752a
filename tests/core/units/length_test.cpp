#include "core/units/length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quillora {
namespace {

TEST(LengthTest, ConvertsBetweenUnits) {
  struct Case {
    Length length;
    double millimetres;
    int tenths, hundredths;
  } const cases[] = {
      {Length::Millimetres(0), 0, 0, 0},
      {Length::Tenths(2200), 220, 2200, 22000},
      {Length::Hundredths(11000), 110, 1100, 11000},
      {Length::Hundredths(12345), 123.45, 1235, 12345},
      {Length::Millimetres(123.45), 123.45, 1235, 12345},
      {Length::Millimetres(0.05), 0.05, 1, 5},  // half a tenth rounds up
      {Length::Millimetres(-0.05), -0.05, -1, -5},
      {Length::Tenths(-15), -1.5, -15, -150},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.length.millimetres(), c.millimetres);
    EXPECT_EQ(c.length.RoundedTenths(), c.tenths) << c.millimetres;
    EXPECT_EQ(c.length.RoundedHundredths(), c.hundredths) << c.millimetres;
  }
}

// Sheet sizes are stored and compared in whole units: each one must come
// back from millimetres unchanged, and give the millimetres of a plain
// division (which messages and page sizes were made with).
TEST(LengthTest, WholeUnitsKeepTheirMillimetresExactly) {
  for (int tenths = std::numeric_limits<std::int16_t>::min(); tenths <= std::numeric_limits<std::int16_t>::max();
       ++tenths) {
    const Length length = Length::Tenths(tenths);
    ASSERT_EQ(length.millimetres(), tenths / 10.0) << tenths;
    ASSERT_EQ(length.RoundedTenths(), tenths);
    ASSERT_EQ(length.RoundedHundredths(), tenths * 10);
  }
  for (int hundredths = -400000; hundredths <= 400000; ++hundredths) {
    const Length length = Length::Hundredths(hundredths);
    ASSERT_EQ(length.millimetres(), hundredths / 100.0) << hundredths;
    ASSERT_EQ(Length::Millimetres(length.millimetres()).RoundedHundredths(), hundredths);
  }
}

}  // namespace
}  // namespace quillora
