#include "cli/locale_output.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(SimplifiedChineseLocale, FollowsThePosixOrderOfTheVariables) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool chinese;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", true},    {nullptr, nullptr, "zh_CN.GB18030", true},
      {nullptr, nullptr, "zh_SG", true},          {nullptr, nullptr, "zh", true},
      {nullptr, nullptr, "zh_CN@pinyin", true},   {nullptr, nullptr, "zh_TW.UTF-8", false},
      {nullptr, nullptr, "zh_HK.UTF-8", false},   {nullptr, nullptr, "zhx_CN", false},
      {nullptr, nullptr, "en_US.UTF-8", false},   {nullptr, nullptr, nullptr, false},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", false}, {"zh_CN.UTF-8", "C", "C", true},
      {"", "zh_CN.UTF-8", "en_US.UTF-8", true},   {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
                                      << (c.lang ? c.lang : "-"));
    EXPECT_EQ(SimplifiedChineseLocale(c.lcAll, c.lcMessages, c.lang), c.chinese);
  }
}

}  // namespace
}  // namespace quillora
