#pragma once

#include <cstddef>
#include <string_view>

namespace quillora {

// One UTF-8 sequence as it stands in a text.
struct Utf8Sequence {
  enum class Form {
    kValid,      // the shortest form of a code point up to U+10FFFF, no surrogate
    kMalformed,  // anything else
    kCut,        // well formed so far, but the text ends inside it
  };
  Form form;
  char32_t code;  // when valid
  // Bytes it takes: when not valid, its lead and the continuation bytes after
  // it, no more than the lead calls for; 1 for a byte that leads nothing.
  std::size_t size;
};

// The sequence that starts at text[pos], pos < text.size(). Hand-written
// because the checks of a list need a count of good and bad characters, and
// iconv stops at the first bad one.
Utf8Sequence DecodeUtf8(std::string_view text, std::size_t pos);

}  // namespace quillora
