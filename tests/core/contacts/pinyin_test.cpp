#include "core/contacts/pinyin.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using Spellings = std::vector<std::string>;

TEST(Pinyin, SpellsEveryReading) {
  const struct {
    const char* text;
    Spellings full;
    Spellings initials;
  } cases[] = {
      {"张三", {"zhangsan"}, {"zs"}},
      // 单 reads dan, and also chan and shan: a name with it is found by each, the usual reading first.
      {"单田芳", {"dantianfang", "chantianfang", "shantianfang"}, {"dtf", "ctf", "stf"}},
      {"曾 国藩", {"cengguofan", "zengguofan"}, {"cgf", "zgf"}},
      {"女", {"nv", "ru"}, {"n", "r"}},
      {"Li 四", {"lisi"}, {"lis"}},
      {"", {""}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PinyinSpellings spellings = SpellInPinyin(c.text);
    EXPECT_EQ(spellings.full, c.full);
    EXPECT_EQ(spellings.initials, c.initials);
  }
}

TEST(Pinyin, KeepsTheFirstCombinationsOfAManyReadingText) {
  // 行 has three toneless readings: five of them make 243 spellings.
  const PinyinSpellings spellings = SpellInPinyin("行行行行行", 16);
  EXPECT_EQ(spellings.full.size(), 16u);
  EXPECT_EQ(spellings.full.front(), "xingxingxingxingxing");
  EXPECT_EQ(spellings.initials.size(), 16u);
}

TEST(Pinyin, ReadsOnlyHanCharacters) {
  EXPECT_EQ(PinyinReadings(U'行'), (std::vector<std::string_view>{"xing", "hang", "heng"}));
  EXPECT_TRUE(PinyinReadings(U'a').empty());
  EXPECT_TRUE(PinyinReadings(U'，').empty());
}

}  // namespace
}  // namespace quillora
