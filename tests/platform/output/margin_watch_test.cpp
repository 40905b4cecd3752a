#include "platform/output/margin_watch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillora {
namespace {

std::string Inside(const std::string& place, const std::string& edge, const std::string& margin) {
  return "at " + place + " mm starts inside the printer's unprintable " + edge + " margin of " + margin + " mm";
}

// Fed margins of 4, 5, 6 and 7 mm (left, top, right, bottom) on a page of
// 100 x 200 mm as drawn.
TEST(MarginWatch, NamesTheEdgeOfThePageAsTurnedOntoTheSheet) {
  const SheetMargins fed{400, 500, 600, 700};
  const struct {
    const char* what;
    bool landscape, turned;
    double x, y;
    std::string expected;
  } cases[] = {
      {"printable", false, false, 50, 100, ""},
      {"on the margins' lines", false, false, 4, 5, ""},
      {"left", false, false, 3.96, 50, Inside("4 x 50", "left", "4")},
      {"top", false, false, 10, 4.94, Inside("10 x 4.9", "top", "5")},
      {"right", false, false, 94.1, 50, Inside("94.1 x 50", "right", "6")},
      {"bottom", false, false, 50, 193.25, Inside("50 x 193.3", "bottom", "7")},
      {"the left edge first", false, false, 1, 1, Inside("1 x 1", "left", "4")},
      // Landscape, the page's top lies along the sheet's left edge.
      {"landscape left", true, false, 6.9, 50, Inside("6.9 x 50", "left", "7")},
      {"landscape top", true, false, 50, 3.9, Inside("50 x 3.9", "top", "4")},
      {"landscape right", true, false, 95.5, 50, Inside("95.5 x 50", "right", "5")},
      {"landscape bottom", true, false, 50, 194.5, Inside("50 x 194.5", "bottom", "6")},
      // Turned as well, each edge lies on the opposite one.
      {"turned left", true, true, 4.9, 50, Inside("4.9 x 50", "left", "5")},
      {"turned top", true, true, 50, 5.9, Inside("50 x 5.9", "top", "6")},
      {"turned right", true, true, 93.5, 50, Inside("93.5 x 50", "right", "7")},
      {"turned bottom", true, true, 50, 196.5, Inside("50 x 196.5", "bottom", "4")},
      {"turned portrait", false, true, 50, 6.5, Inside("50 x 6.5", "top", "7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MarginWatch watch(fed, c.landscape, c.turned, 100, 200);
    EXPECT_EQ(watch.Check(c.x, c.y), c.expected);
  }
}

TEST(MarginWatch, EachPlaceIsNamedOnce) {
  MarginWatch watch({423, 423, 423, 423}, false, false, 210, 297);
  EXPECT_EQ(watch.Check(2, 30), Inside("2 x 30", "left", "4.2"));
  EXPECT_EQ(watch.Check(2.04, 30), "");  // the same place to a tenth
  EXPECT_EQ(watch.Check(2, 40), Inside("2 x 40", "left", "4.2"));
  EXPECT_EQ(watch.Check(2, 30), "");
}

// The warnings and the choice of medium place the sheet alike: a page's
// texts are warned of on a medium exactly where its margins are said to cut
// them, whichever way the page lies.
TEST(MarginWatch, WarnsWhereTheMediaChoiceSaysTheMarginsCut) {
  const SheetSize sheet{12000, 22000};  // DL's, as fed
  const struct {
    const char* what;
    SheetSize medium;
    SheetMargins margins;
  } media[] = {
      {"the sheet itself", sheet, {296, 296, 296, 1448}},
      {"a longer and wider size", {16200, 22900}, {300, 300, 300, 300}},
      {"a longer one, a little narrower", {11994, 23500}, {296, 296, 296, 1448}},
      {"a wide top margin", {11994, 23500}, {300, 2000, 300, 300}},
  };
  // The texts' distance from the page's edges as drawn: left, top, right, bottom.
  const double gaps[][4] = {{8, 9, 8, 8}, {20, 4, 30, 20}, {15, 20, 10, 3.5}, {30, 30, 30, 30}, {2.1, 30, 30, 30}};
  std::set<bool> outcomes;
  for (const auto& m : media) {
    const SheetMedia on{.size = m.medium, .margins = m.margins};
    for (const bool landscape : {true, false}) {
      for (const bool turned : {false, true}) {
        const double width = landscape ? 220 : 120, height = landscape ? 120 : 220;
        const MarginWatch watch = MarginWatch::OnMedium(on, sheet, landscape, turned, width, height);
        for (const auto& g : gaps) {
          SCOPED_TRACE(std::string(m.what) + (landscape ? ", landscape" : ", portrait") + (turned ? ", turned " : " ") +
                       std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(g[2]) + " " +
                       std::to_string(g[3]));
          const MmRect texts{static_cast<float>(g[0]), static_cast<float>(g[1]),
                             static_cast<float>(width - g[0] - g[2]), static_cast<float>(height - g[1] - g[3])};
          const bool warned = watch.Find(g[0], g[1]) || watch.Find(width - g[2], g[1]) ||
                              watch.Find(g[0], height - g[3]) || watch.Find(width - g[2], height - g[3]);
          const bool cut = MarginsCut(m.medium, m.margins, sheet, FedBox(texts, landscape, turned, width, height));
          EXPECT_EQ(warned, cut);
          outcomes.insert(cut);
        }
      }
    }
  }
  EXPECT_EQ(outcomes.size(), 2u);  // some cut, some not
}

}  // namespace
}  // namespace quillora
