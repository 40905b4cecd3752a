#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora {

// A field text as the program holds it: bytes in the Chinese code page.
// GB18030 is used, a superset of GB2312 and GBK, so old files read the same
// and characters beyond GB2312 survive. A length counts bytes.
using Texts = std::string;

// UTF-8 to GB18030. Malformed UTF-8 becomes "?" for each bad byte.
Texts ToTexts(std::string_view utf8);

// GB18030 to UTF-8, for display and drawing. A malformed byte becomes U+FFFD.
std::string FromTexts(std::string_view texts);

// Byte count of the GB18030 character starting at pos: 1, 2 or 4.
// A byte that starts no valid sequence counts as a character of its own.
std::size_t CharSize(std::string_view texts, std::size_t pos);

// Equal but for the case of ASCII letters; other bytes compare as they are,
// so the halves of a double-byte character are never folded.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Longest prefix of at most maxBytes bytes that ends on a character boundary.
std::size_t WholeCharPrefix(std::string_view texts, std::size_t maxBytes);

}  // namespace quillora
