/*
 * Checks that RowRanges::Parse turns text such as "2-20,35,40-" into sorted ranges with
 * overlapping and touching ones joined, or else into a message that quotes the text. It also
 * checks that a parsed set answers membership and can be cut down to the rows from a given row on.
 */
#include "core/lists/row_ranges.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(RowRanges, ReadsRangesAndRefusesTheRest) {
  // kToTheEnd is the upper bound an open range such as "40-" gets, and Text() writes that bound
  // back as nothing after the dash.
  constexpr std::size_t kEnd = RowRanges::kToTheEnd;
  const struct {
    const char* text;
    std::vector<RowRanges::Range> ranges;  // none: refused
    const char* merged;
  } cases[] = {
      {"2-20,35", {{2, 20}, {35, 35}}, "2-20,35"},
      {"7", {{7, 7}}, "7"},
      {"40-", {{40, kEnd}}, "40-"},
      // Sorted, overlapping and touching ranges joined.
      {"35,2-20", {{2, 20}, {35, 35}}, "2-20,35"},
      {"2-5,4-9,10,12", {{2, 10}, {12, 12}}, "2-10,12"},
      {"5-,2-3,8-9", {{2, 3}, {5, kEnd}}, "2-3,5-"},
      {"3-3", {{3, 3}}, "3"},
      {"007", {{7, 7}}, "7"},
      {"", {}, nullptr},
      {"0", {}, nullptr},
      {"0-4", {}, nullptr},
      {"5-2", {}, nullptr},
      {"-5", {}, nullptr},
      {"2,,3", {}, nullptr},
      {"2,", {}, nullptr},
      {" 2", {}, nullptr},
      {"2-3-4", {}, nullptr},
      {"+2", {}, nullptr},
      {"２", {}, nullptr},
      {"99999999999999999999999", {}, nullptr},
      {"18446744073709551615", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = RowRanges::Parse(c.text);
    // A null merged text marks input Parse must refuse; its message has to open with the input in
    // single quotes and a space.
    if (!c.merged) {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
      EXPECT_TRUE(std::get<std::string>(parsed).starts_with(std::string("'") + c.text + "' "))
          << std::get<std::string>(parsed);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<RowRanges>(parsed)) << std::get<std::string>(parsed);
    const RowRanges& rows = std::get<RowRanges>(parsed);
    EXPECT_EQ(rows.ranges(), c.ranges);
    EXPECT_EQ(rows.Text(), c.merged);
  }
  // One refusal is checked word for word, including the offending range repeated in brackets.
  EXPECT_EQ(std::get<std::string>(RowRanges::Parse("9-4")), "'9-4' has a range that runs backwards (9-4)");
}

TEST(RowRanges, MembershipAndWhatIsLeft) {
  const RowRanges rows = std::get<RowRanges>(RowRanges::Parse("2-20,35,40-"));
  for (const std::size_t row : {2, 11, 20, 35, 40, 41, 100000}) EXPECT_TRUE(rows.Contains(row)) << row;
  for (const std::size_t row : {0, 1, 21, 34, 36, 39}) EXPECT_FALSE(rows.Contains(row)) << row;
  // From(12) cuts the range holding row 12 down to 12-20 and keeps every later range as it is.
  EXPECT_EQ(rows.From(12).Text(), "12-20,35,40-");
  EXPECT_EQ(rows.From(21).Text(), "35,40-");
  // Row 50 lies inside the open range 40-, so only "50-" is left.
  EXPECT_EQ(rows.From(50).Text(), "50-");
  // Starting past every row leaves an empty set, whose Text() is "".
  EXPECT_EQ(std::get<RowRanges>(RowRanges::Parse("2-9")).From(10).Text(), "");
  EXPECT_TRUE(std::get<RowRanges>(RowRanges::Parse("2-9")).From(10).empty());
  // A default-built RowRanges covers every row from 1 on, so cutting it at 22 gives "22-".
  EXPECT_EQ(RowRanges().Text(), "1-");
  EXPECT_EQ(RowRanges().From(22).Text(), "22-");
}

}  // namespace
}  // namespace quillora
