/*
 * Tests DecodeUtf8, which reads one UTF-8 sequence at a given byte offset and reports its form,
 * its code point when valid, and how many bytes it spans.
 */
#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quillora {
namespace {

// The sizes matter beyond the code: a list's choice of encoding counts the
// bad sequences, and one bad sequence must count once.
TEST(DecodeUtf8, FormCodeAndSize) {
  using Form = Utf8Sequence::Form;
  const struct {
    const char* name;
    std::string text;
    Form form;
    char32_t code;
    std::size_t size;
  } cases[] = {
      {"ASCII", "a", Form::kValid, U'a', 1},
      {"two bytes", "é", Form::kValid, U'é', 2},
      {"three bytes", "北x", Form::kValid, U'北', 3},
      {"four bytes", "𠀀", Form::kValid, U'𠀀', 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", Form::kValid, 0x10FFFF, 4},
      {"a stray continuation byte", "\x80", Form::kMalformed, 0, 1},
      {"a byte that leads nothing", "\xF8\x80\x80\x80", Form::kMalformed, 0, 1},
      {"overlong, whole", "\xE0\x80\xAF", Form::kMalformed, 0, 3},
      {"a surrogate, whole", "\xED\xA0\x80", Form::kMalformed, 0, 3},
      {"beyond U+10FFFF, whole", "\xF4\x90\x80\x80", Form::kMalformed, 0, 4},
      {"broken off before an ASCII byte", "\xE5\x8Cz", Form::kMalformed, 0, 2},
      {"broken off before a new lead", "\xE5\xE5\x8C\x97", Form::kMalformed, 0, 1},
      {"cut by the end", "\xF0\xA0\x80", Form::kCut, 0, 3},
  };
  // A malformed sequence spans as many bytes as still fit its lead, so it is counted once. A break
  // before an ASCII byte or a new lead ends it there: E5 8C z spans two bytes, and E5 followed by
  // E5 spans one. In every non-valid case the code is 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Sequence sequence = DecodeUtf8(c.text, 0);
    EXPECT_EQ(sequence.form, c.form);
    EXPECT_EQ(sequence.size, c.size);
    EXPECT_EQ(sequence.code, c.code);
  }
  // Decoding starts at the offset: byte 1 is the lead of 北.
  EXPECT_EQ(DecodeUtf8("a北", 1).code, U'北');
}

}  // namespace
}  // namespace quillora
