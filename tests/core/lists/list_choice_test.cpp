#include "core/lists/list_choice.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// Rows 2 to 26 of a list; rows 3 and 5 cannot print.
ListChoice TwentySixLines() {
  ListRows rows;
  for (std::size_t line = 2; line <= 26; ++line) {
    ListRow& row = rows.rows.emplace_back();
    row.line = line;
    if (line != 3 && line != 5) row.page = EnvelopePage{};
  }
  return ListChoice(std::move(rows));
}

std::vector<std::size_t> CheckedLines(const ListChoice& choice) {
  std::vector<std::size_t> lines;
  for (const std::size_t r : choice.Checked()) lines.push_back(choice.row(r).line);
  return lines;
}

RowRanges Ranges(const char* text) { return std::get<RowRanges>(RowRanges::Parse(text)); }

TEST(ListChoice, OnlyRowsThatCanPrintAreEverChecked) {
  ListChoice choice = TwentySixLines();
  EXPECT_EQ(choice.Checked().size(), 23u);
  EXPECT_FALSE(choice.SetChecked(1, true));  // row 3
  EXPECT_FALSE(choice.checked(1));
  choice.CheckNone();
  EXPECT_TRUE(choice.Checked().empty());
  ASSERT_TRUE(choice.SetChecked(0, true));
  choice.Invert();
  EXPECT_FALSE(choice.checked(0));
  EXPECT_FALSE(choice.checked(1));
  EXPECT_EQ(choice.Checked().size(), 22u);
  choice.CheckAll();
  EXPECT_EQ(choice.Checked().size(), 23u);
}

TEST(ListChoice, ARangeSaysWhatItCouldNotTake) {
  const struct {
    const char* ranges;
    std::vector<std::size_t> checked;
    const char* notInList;
    const char* cannotPrint;
  } cases[] = {
      {"2-4,35", {2, 4}, "35", "3"},
      {"1-2", {2}, "1", ""},
      {"25-30", {25, 26}, "27-30", ""},
      {"40-", {}, "40-", ""},
      {"20-", {20, 21, 22, 23, 24, 25, 26}, "", ""},
      {"5,26", {26}, "", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ranges);
    ListChoice choice = TwentySixLines();
    const auto leftovers = choice.CheckRanges(Ranges(c.ranges));
    EXPECT_EQ(CheckedLines(choice), c.checked);
    EXPECT_EQ(leftovers.notInList, c.notInList);
    EXPECT_EQ(leftovers.cannotPrint, c.cannotPrint);
  }
  ListChoice empty{ListRows{}};
  EXPECT_EQ(empty.CheckRanges(Ranges("2-4")).notInList, "2-4");
}

// A printed row and a row whose job's end is unknown are unchecked, so
// that a second run does not print them again; a failed one stays checked.
TEST(ListChoice, OutcomesDecideWhatStaysChecked) {
  ListChoice choice = TwentySixLines();
  choice.Mark({0}, RowOutcome::kPrinted);
  choice.Mark({2}, RowOutcome::kFailed);
  choice.Mark({4}, RowOutcome::kUnknown);
  EXPECT_EQ(choice.outcome(0), RowOutcome::kPrinted);
  EXPECT_EQ(choice.outcome(4), RowOutcome::kUnknown);
  EXPECT_EQ(choice.outcome(5), RowOutcome::kNone);
  EXPECT_FALSE(choice.checked(0));
  EXPECT_TRUE(choice.checked(2));
  EXPECT_FALSE(choice.checked(4));
  EXPECT_TRUE(choice.checked(5));
  // Once someone has looked, an unknown row can be checked again.
  EXPECT_TRUE(choice.SetChecked(4, true));
}

}  // namespace
}  // namespace quillora
