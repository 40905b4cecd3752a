#include "platform/output/margin_watch.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillora
