#include <gtest/gtest.h>

#include "core/texts.h"

namespace quillora {
namespace {

TEST(Texts, GbBytesRoundTripThroughUtf8) {
  // 收 is CA D5 in GB2312; 𠀀 lies beyond GB2312 and GBK and takes four bytes.
  EXPECT_EQ(ToTexts("收"), "\xCA\xD5");
  EXPECT_EQ(FromTexts("\xCA\xD5"), "收");
  for (const char* utf8 : {"", "abc", "北京市海淀区", "　　收", "𠀀", "a=b;[c]\"d\""}) {
    EXPECT_EQ(FromTexts(ToTexts(utf8)), utf8);
  }
  EXPECT_EQ(ToTexts("𠀀").size(), 4u);
}

TEST(Texts, MalformedBytesDoNotStopConversion) {
  EXPECT_EQ(FromTexts("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(FromTexts("a\xC9"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
}

TEST(Texts, CharacterBoundaries) {
  const Texts mixed = ToTexts("1收𠀀z");
  EXPECT_EQ(CharSize(mixed, 0), 1u);
  EXPECT_EQ(CharSize(mixed, 1), 2u);
  EXPECT_EQ(CharSize(mixed, 3), 4u);
  EXPECT_EQ(CharSize(mixed, 7), 1u);
  EXPECT_EQ(CharSize("\xC9", 0), 1u);

  EXPECT_EQ(WholeCharPrefix(mixed, 2), 1u);
  EXPECT_EQ(WholeCharPrefix(mixed, 3), 3u);
  EXPECT_EQ(WholeCharPrefix(mixed, 6), 3u);
  EXPECT_EQ(WholeCharPrefix(mixed, 7), 7u);
  EXPECT_EQ(WholeCharPrefix(mixed, 100), 8u);
}

}  // namespace
}  // namespace quillora
