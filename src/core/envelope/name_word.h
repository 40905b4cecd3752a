#pragma once

#include <span>
#include <string_view>

namespace quillora {

// The word printed after the recipient's name, UTF-8: 收 by default, the
// sealed letter's 启 and its politer forms, a title, or none.
inline constexpr std::string_view kDefaultNameWord = "收";

std::span<const std::string_view> NameWords();

bool IsNameWord(std::string_view word);

}  // namespace quillora
