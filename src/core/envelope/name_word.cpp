#include "core/envelope/name_word.h"

#include <algorithm>

namespace quillora {
namespace {

constexpr std::string_view kNameWords[] = {"收", "启", "亲启", "台启", "钧启", "先生收", "女士收", ""};

}  // namespace

std::span<const std::string_view> NameWords() { return kNameWords; }

bool IsNameWord(std::string_view word) {
  return std::find(std::begin(kNameWords), std::end(kNameWords), word) != std::end(kNameWords);
}

}  // namespace quillora
