// Which way an envelope goes into the printer's feed.
#include <gtest/gtest.h>

#include "core/envelope/test_page.h"

namespace quillora {
namespace {

TEST(TestPageTest, TheEdgeFirstFollowsThePageTheTurnAndTheFeed) {
  using First = FeedReport::First;
  const struct {
    const char* name;
    bool landscape, turned;
    std::optional<FeedReport> feed;
    EnvelopeEdge first;
  } cases[] = {
      // The sheet's top is the envelope's right edge, the stamp's.
      {"landscape, said nothing", true, false, std::nullopt, EnvelopeEdge::kRight},
      {"landscape, turned", true, true, std::nullopt, EnvelopeEdge::kLeft},
      {"upright", false, false, std::nullopt, EnvelopeEdge::kTop},
      {"upright, turned", false, true, std::nullopt, EnvelopeEdge::kBottom},
      {"short edge first, as said", true, false, FeedReport{First::kShortEdge, 0}, EnvelopeEdge::kRight},
      // Long edge first: the sheet's right edge, the envelope's bottom.
      {"long edge first", true, false, FeedReport{First::kLongEdge, 4}, EnvelopeEdge::kBottom},
      {"long edge first, reverse landscape", true, false, FeedReport{First::kLongEdge, 5}, EnvelopeEdge::kTop},
      {"long edge first, turned", true, true, FeedReport{First::kLongEdge, 4}, EnvelopeEdge::kTop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Insertion insertion = HowToInsert(c.landscape, c.turned, c.feed);
    EXPECT_EQ(insertion.first, c.first);
    EXPECT_TRUE(insertion.faceUp);
    EXPECT_EQ(insertion.flap, EnvelopeEdge::kTop);
    EXPECT_EQ(insertion.byDefault, !c.feed.has_value());
  }
}

}  // namespace
}  // namespace quillora
