#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// Every Mandarin reading of a Han character, toneless ("dan", "shan",
// "chan" for 单; ü as v); empty for any other character. From Unihan's
// readings: ICU's Han-Latin transliterator gives one reading a character,
// and a name must be found by each.
std::vector<std::string_view> PinyinReadings(char32_t character);

// How a text is typed in pinyin: in full ("zhangsan") and by initials
// ("zs"), once for each combination of its characters' readings, the first
// limit of them. Other characters are kept, ASCII letters in lower case,
// blanks left out.
struct PinyinSpellings {
  std::vector<std::string> full;
  std::vector<std::string> initials;
};
PinyinSpellings SpellInPinyin(std::string_view utf8, std::size_t limit = 16);

// ASCII letters in lower case, everything else as it is.
std::string AsciiLower(std::string_view text);

}  // namespace quillora
