#include "core/text/excerpt.h"

#include <cstdio>

namespace quillora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
std::size_t SequenceAt(std::string_view s, std::size_t i, unsigned& code) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t more = 0;
  unsigned min = 0;
  if (c < 0x80) {
    code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    more = 1, min = 0x80, code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    more = 2, min = 0x800, code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    more = 3, min = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i <= more) return 0;
  for (std::size_t k = 1; k <= more; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    code = (code << 6) | (t & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return more + 1;
}

}  // namespace

std::string Excerpt(std::string_view utf8, std::size_t maxChars) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++chars) {
    if (chars == maxChars) return out + "…";
    unsigned code = 0;
    const std::size_t size = SequenceAt(utf8, i, code);
    if (size == 0) {
      out += kReplacement;
      ++i;
    } else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      out += escaped;
      i += size;
    } else {
      out.append(utf8, i, size);
      i += size;
    }
  }
  return out;
}

}  // namespace quillora
