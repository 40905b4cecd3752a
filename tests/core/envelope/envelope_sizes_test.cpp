/*
 * Checks size lookup by name: DL is 220 x 110, six sizes exist, and A4 is unknown.
 */
#include <gtest/gtest.h>

#include "core/envelope/envelope_sizes.h"

namespace quillora {
namespace {

TEST(EnvelopeSizes, StandardSizesByName) {
  const auto dl = FindEnvelopeSize("dl");
  ASSERT_TRUE(dl);
  EXPECT_EQ(dl->length, 220);
  EXPECT_EQ(dl->width, 110);
  EXPECT_EQ(StandardEnvelopeSizes().size(), 6u);
  EXPECT_FALSE(FindEnvelopeSize("A4"));
}

}  // namespace
}  // namespace quillora
