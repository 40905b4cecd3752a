// Where the preview goes beside the window, on screens large and small.
#include "app/preview/dock_place.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(DockPlace, BesideTheWindowWhereTheScreenHasRoom) {
  // The window as it opens, and the preview's frame.
  const QRect window(269, 175, 628, 326);
  const QSize panel(440, 360), minimum(220, 180);
  const struct {
    const char* what;
    QRect screen;
    QRect window;
    QRect place;
  } cases[] = {
      {"right", {0, 0, 1920, 1080}, window, {897, 175, 440, 360}},
      {"left, the window at the screen's right", {0, 0, 1920, 1080}, {1200, 100, 628, 326}, {760, 100, 440, 360}},
      // 1024 x 768: no side holds it whole; below it keeps most of itself.
      {"below, made shorter", {0, 0, 1024, 768}, window, {269, 501, 440, 267}},
      {"kept on the screen's second monitor", {1920, 0, 1280, 1024}, {2000, 800, 628, 200}, {2628, 664, 440, 360}},
      {"over the window's right part, no side has room", {0, 0, 800, 600}, {100, 150, 628, 326}, {360, 150, 440, 360}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceBeside(c.window, panel, minimum, c.screen), c.place);
  }
}

}  // namespace
}  // namespace quillora
