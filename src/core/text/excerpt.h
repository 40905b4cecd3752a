#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillora {

// Input text made safe to echo in a message on a terminal: control
// characters (C0, DEL, C1) written as \xNN, malformed UTF-8 as U+FFFD, and
// the text cut to maxChars characters with "…" after it.
std::string Excerpt(std::string_view utf8, std::size_t maxChars = 40);

// Enough for a file's or a printer's name to be known again, not a screenful.
inline constexpr std::size_t kNameChars = 200;

}  // namespace quillora
