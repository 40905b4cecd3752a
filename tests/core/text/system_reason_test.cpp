/*
 * Checks that SystemReason gives the C library's error text as UTF-8 whatever the thread's locale.
 * In a GB18030 locale the text must be the Chinese message in UTF-8; in the C locale it must match
 * the library's English words.
 */
#include "core/text/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace quillora {
namespace {

// In a GB18030 locale the C library words it in GB18030; ours is UTF-8.
TEST(SystemReasonTest, IsUtf8InAGb18030Locale) {
  const locale_t gb = newlocale(LC_ALL_MASK, "zh_CN.GB18030", static_cast<locale_t>(0));
  if (!gb) GTEST_FAIL() << "the locale zh_CN.GB18030 is not installed; run scripts/setup.sh";
  // uselocale changes only this thread and returns the locale it replaces. That locale is restored
  // before gb is freed, so the thread is never left using a freed locale.
  const locale_t before = uselocale(gb);
  const std::string reason = SystemReason(ENOENT);
  const std::string raw = std::strerror(ENOENT);
  uselocale(before);
  freelocale(gb);
  if (raw == "No such file or directory") GTEST_SKIP() << "the C library's Chinese messages are not installed";
  EXPECT_EQ(reason, "没有那个文件或目录");
}

TEST(SystemReasonTest, IsTheLibrarysWordsInTheCLocale) {
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const locale_t before = uselocale(c);
  EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemReason(EISDIR), "Is a directory");
  uselocale(before);
  freelocale(c);
}

}  // namespace
}  // namespace quillora
