#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora {

// A field text as the program holds it: bytes in the Chinese code page.
// GB18030 is used, a superset of GB2312 and GBK, so old files read the same
// and characters beyond GB2312 survive. A length counts bytes.
using Texts = std::string;

// UTF-8 to GB18030. Each byte of malformed UTF-8 becomes U+FFFD, so that it
// shows as the mark of a character lost, as FromTexts shows one.
Texts ToTexts(std::string_view utf8);

// GB18030 to UTF-8, for display and drawing. A malformed byte becomes U+FFFD.
std::string FromTexts(std::string_view texts);

enum class TextEncoding { Gb18030, Utf8 };

// The encoding of a file's text. UTF-8 when it starts with a UTF-8
// byte-order mark, or when it is well-formed UTF-8 that
// - holds a character from U+0800 up, as Chinese in UTF-8 does;
// - holds no C1 control, private-use character or character from U+40000
//   up, which GB text read as UTF-8 may give and text does not;
// - and is not GB2312 as well with a UTF-8 reading GB2312 lacks characters
//   of: a chain of GB2312 pairs may read as odd ideographs, while Chinese
//   UTF-8 that happens to read as GB2312 is made of common characters.
// Otherwise GB18030: ASCII text and so new files, and text whose non-ASCII
// characters all lie below U+0800, as GB2312 pairs C2-DF A1-BF read too.
TextEncoding DetectEncoding(std::string_view text);

// Byte count of the GB18030 character starting at pos: 1, 2 or 4.
// A byte that starts no valid sequence counts as a character of its own.
std::size_t CharSize(std::string_view texts, std::size_t pos);

// Equal but for the case of ASCII letters; other bytes compare as they are,
// so the halves of a double-byte character are never folded.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace quillora
