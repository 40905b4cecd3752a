#include <gtest/gtest.h>

#include "core/base/exception.h"
#include "platform/paint/page_check.h"

namespace quillora {
namespace {

using Kind = ItemWarning::Kind;

// A DL envelope with one text at 5 mm: an ideograph is then 4.995 mm wide
// (236 pixels at 1200 dpi), and its cell 1.437 em high.
std::vector<ItemWarning> Check(const TextItem& item) {
  const EnvelopePage page{2200, 1200, {FontHeight{5}, item}, {{0, 0, 220, 110}, {}}};
  return CheckPage(page);
}

TEST(PageCheck, WarnsOfMissingCharactersAndOfInkPastTheEdges) {
  const struct {
    const char* name;
    float x, y;
    const char* text;  // UTF-8; the item is made in the loop (GCC 12 misreads a table of them at -O3)
    const char* field;
    std::vector<ItemWarning> expected;  // millimetres to within a tenth of an em
  } cases[] = {
      {"inside", 10, 10, "广州市", "Addr1", {}},
      {"up to the edge", 205, 95, "广州市", "Addr1", {}},
      {"a character the face lacks, once", 10, 10, "ሀ李ሀ", "Name1", {{Kind::MissingCharacter, "Name1", U'ሀ', 0}}},
      {"a radical typed as such", 10, 10, "⼤", "Name1", {}},
      {"past the right edge", 210, 10, "广州市", "Addr1", {{Kind::PastRightEdge, "Addr1", 0, 4.99}}},
      {"blanks past the edge print nothing", 215, 10, "李　　", "Name2", {}},
      {"below the bottom edge", 10, 108, "李", "", {{Kind::PastBottomEdge, "", 0, 4.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ItemWarning> found = Check({c.x, c.y, ToTexts(c.text), c.field});
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].kind, c.expected[i].kind);
      EXPECT_EQ(found[i].field, c.expected[i].field);
      EXPECT_EQ(found[i].character, c.expected[i].character);
      EXPECT_NEAR(found[i].millimetres, c.expected[i].millimetres, 0.5);
    }
  }
}

}  // namespace
}  // namespace quillora
