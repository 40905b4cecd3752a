/*
 * Copies UTF-8 text one DecodeUtf8 sequence at a time into a message excerpt, escaping controls
 * and replacing bad bytes, until maxChars characters are out.
 */
#include "core/text/excerpt.h"

#include <cstdio>

#include "core/text/utf8.h"

namespace quillora {

std::string Excerpt(std::string_view utf8, std::size_t maxChars) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++chars) {
    // Tested only while bytes remain, so text of exactly maxChars characters gets no ellipsis, and
    // a maxChars of 0 on non-empty input gives the ellipsis alone.
    if (chars == maxChars) return out + "…";
    const Utf8Sequence sequence = DecodeUtf8(utf8, i);
    const char32_t code = sequence.code;
    if (sequence.form != Utf8Sequence::Form::kValid) {
      // Byte by byte: what follows a bad lead may start a good character.
      out += "\xEF\xBF\xBD";
      ++i;
    } else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(code));
      out += escaped;
      i += sequence.size;
    } else {
      out.append(utf8, i, sequence.size);
      i += sequence.size;
    }
  }
  return out;
}

}  // namespace quillora
