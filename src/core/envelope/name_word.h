#pragma once

#include <array>
#include <string_view>

namespace quillora {

// The words that may follow the recipient's name, UTF-8: 收 by default, the
// sealed letter's 启 and its politer forms, a title, or none (empty).
inline constexpr std::array<std::string_view, 8> kNameWords = {"收",   "启",     "亲启",   "台启",
                                                               "钧启", "先生收", "女士收", ""};
inline constexpr std::string_view kDefaultNameWord = kNameWords.front();

bool IsNameWord(std::string_view word);

}  // namespace quillora
