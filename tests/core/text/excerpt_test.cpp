/*
 * Checks that Excerpt makes any bytes fit to print on a terminal. Valid UTF-8 passes through
 * unchanged. C0 controls, DEL and C1 controls become backslash-x hex escapes. Each byte of a bad
 * or cut-off sequence becomes one replacement character. Text longer than maxChars characters is
 * cut and ends with an ellipsis.
 */
#include "core/text/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace quillora {
namespace {

// n replacement characters, U+FFFD.
std::string Lost(int n) {
  std::string marks;
  // Each pass appends the three UTF-8 bytes of U+FFFD, so Lost(2) is six bytes long; an n of zero
  // or less gives an empty string.
  for (int i = 0; i < n; ++i) marks += "\xEF\xBF\xBD";
  return marks;
}

TEST(Excerpt, SafeToEchoOnATerminal) {
  const std::string forty(40, 'a');
  // The limit counts shown characters, not bytes. An escape or a replacement counts as one, so
  // with maxChars 2, three controls show as two escapes and then the ellipsis.
  const struct {
    const char* name;
    std::string text;
    std::size_t maxChars;
    std::string shown;
  } cases[] = {
      {"plain text as it is", "北京市 Road 1", 40, "北京市 Road 1"},
      {"empty", "", 40, ""},
      {"C0 controls", "a\tb\r\n\x1B[2J", 40, "a\\x09b\\x0D\\x0A\\x1B[2J"},
      {"DEL", "a\x7F", 40, "a\\x7F"},
      {"C1 controls", "\xC2\x80\xC2\x9B[1m", 40, "\\x80\\x9B[1m"},
      {"no-break space is no control", "a\xC2\xA0z", 40, "a\xC2\xA0z"},
      {"a stray continuation byte", "a\x80z", 40, "a" + Lost(1) + "z"},
      {"bytes that lead nothing", "\xFF\xFE", 40, Lost(2)},
      // A bad sequence is replaced byte by byte.
      {"overlong", "\xC0\xAF", 40, Lost(2)},
      {"a surrogate", "\xED\xA0\x80", 40, Lost(3)},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 40, Lost(4)},
      {"cut short at the end", "\xE5\x8C", 40, Lost(2)},
      {"a good character after a bad lead", "\xE5北", 40, Lost(1) + "北"},
      {"GB18030 bytes", "\xB1\xB1\xBE\xA9", 40, Lost(4)},
      {"a four-byte character", "𠀀", 40, "𠀀"},
      {"forty characters are not cut", forty, 40, forty},
      {"forty-one are", forty + "z", 40, forty + "…"},
      {"characters counted, not bytes", "北京市海淀区", 3, "北京市…"},
      {"an escape counts as one", "\x01\x02\x03", 2, "\\x01\\x02…"},
      {"a replacement counts as one", "\xFF\xFF\xFF", 2, Lost(2) + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Excerpt(c.text, c.maxChars), c.shown);
  }
}

}  // namespace
}  // namespace quillora
