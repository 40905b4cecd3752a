/*
 * Checks how the command-line tool decides on Simplified Chinese output from LC_ALL, LC_MESSAGES
 * and LANG, and how CodesetBuffer re-encodes UTF-8 into another codeset before passing it on to a
 * target stream buffer. The buffer holds text back until a line ends, a flush comes or it is
 * destroyed.
 */
#include "cli/locale_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillora {
namespace {

// The first variable that is set and not empty decides: an empty LC_ALL is passed over, so {"",
// "zh_CN.UTF-8", "en_US.UTF-8"} is Chinese. zh_TW and zh_HK are not, and "zhx_CN" shows that a
// bare "zh" prefix is not enough.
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
    // Unset variables are shown as "-" so a failing case can be told apart.
    SCOPED_TRACE(::testing::Message() << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
                                      << (c.lang ? c.lang : "-"));
    EXPECT_EQ(SimplifiedChineseLocale(c.lcAll, c.lcMessages, c.lang), c.chinese);
  }
}

TEST(CodesetBuffer, ConvertsWholeLinesAndFlushes) {
  std::ostringstream target;
  {
    CodesetBuffer buffer(*target.rdbuf(), "GB18030");
    std::ostream out(&buffer);
    out << "信封";
    // A line is converted whole, never a character in halves.
    EXPECT_EQ(target.str(), "");
    out << " 2\n\r"
        << "第" << std::flush;
    EXPECT_EQ(target.str(), "\xD0\xC5\xB7\xE2 2\n\r\xB5\xDA");
    // This "1" has no newline or flush after it, so it reaches the target only when the buffer is
    // destroyed at the closing brace.
    out << "1";
  }
  EXPECT_EQ(target.str(),
            "\xD0\xC5\xB7\xE2 2\n\r\xB5\xDA"
            "1");
}

TEST(CodesetBuffer, WhatAsciiLacksBecomesOneQuestionMarkEach) {
  std::ostringstream target;
  {
    CodesetBuffer buffer(*target.rdbuf(), "ANSI_X3.4-1968");
    std::ostream out(&buffer);
    out << "Name1: \xE2\x80\x9C信封\xE2\x80\x9D \xFF ok\n"
        << "cut \xE4\xBF" << std::flush;
  }
  EXPECT_EQ(target.str(), "Name1: \"??\" ? ok\ncut ?");
}

}  // namespace
}  // namespace quillora
