/*
 * Gives the Mandarin readings of Han characters from a compiled-in table sorted by character. It
 * spells a text in pinyin by combining its characters' readings one character at a time, in full
 * and by initials, and keeps at most limit spellings of each kind.
 */
#include "core/contacts/pinyin.h"

#include <algorithm>
#include <iterator>

#include "core/text/utf8.h"

namespace quillora {
namespace {

struct Readings {
  char32_t character;
  const char* readings;  // comma-separated
};

constexpr Readings kReadings[] = {
#include "data/pinyin/han_readings.inc"
};

// The sorted order lets PinyinReadings find a character with lower_bound; the build fails if the
// table is not sorted.
static_assert(std::is_sorted(std::begin(kReadings), std::end(kReadings),
                             [](const Readings& a, const Readings& b) { return a.character < b.character; }));

// Each variant extended by each of the endings, the first limit of them.
void Extend(std::vector<std::string>& variants, const std::vector<std::string>& endings, std::size_t limit) {
  // The product is built in order with repeats dropped: variants dan and shan with the ending san
  // give dansan and shansan, and with limit 1 only dansan.
  std::vector<std::string> next;
  for (const std::string& variant : variants) {
    for (const std::string& ending : endings) {
      if (next.size() == limit) break;
      std::string joined = variant + ending;
      if (std::find(next.begin(), next.end(), joined) == next.end()) next.push_back(std::move(joined));
    }
  }
  variants = std::move(next);
}

}  // namespace

std::vector<std::string_view> PinyinReadings(char32_t character) {
  const auto found = std::lower_bound(std::begin(kReadings), std::end(kReadings), character,
                                      [](const Readings& r, char32_t c) { return r.character < c; });
  std::vector<std::string_view> readings;
  if (found == std::end(kReadings) || found->character != character) return readings;
  std::string_view list = found->readings;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    readings.push_back(list.substr(0, comma));
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return readings;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

PinyinSpellings SpellInPinyin(std::string_view utf8, std::size_t limit) {
  // One empty spelling lets the first character's readings start the variants; a limit of 0 gives
  // both lists empty.
  PinyinSpellings spellings{{""}, {""}};
  if (limit == 0) return {};
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Sequence sequence = DecodeUtf8(utf8, pos);
    const std::string_view bytes = utf8.substr(pos, sequence.size);
    pos += sequence.size;
    if (bytes == " " || bytes == "\t" || bytes == "\u3000") continue;
    std::vector<std::string> full, initials;
    if (sequence.form == Utf8Sequence::Form::kValid) {
      for (const std::string_view reading : PinyinReadings(sequence.code)) {
        full.emplace_back(reading);
        // An initial is a single letter, so zhang gives z, and readings that share a first letter
        // give it only once.
        std::string initial(reading.substr(0, 1));
        if (std::find(initials.begin(), initials.end(), initial) == initials.end()) initials.push_back(initial);
      }
    }
    if (full.empty()) {
      // A character with no reading, or bytes that are not valid UTF-8, stand for themselves in
      // both lists.
      full.push_back(AsciiLower(bytes));
      initials.push_back(full.front());
    }
    Extend(spellings.full, full, limit);
    Extend(spellings.initials, initials, limit);
  }
  return spellings;
}

}  // namespace quillora
