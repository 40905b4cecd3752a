/*
 * Tells whether a word is exactly one of the listed name words.
 */
#include "core/envelope/name_word.h"

#include <algorithm>

namespace quillora {

bool IsNameWord(std::string_view word) {
  return std::find(kNameWords.begin(), kNameWords.end(), word) != kNameWords.end();
}

}  // namespace quillora
