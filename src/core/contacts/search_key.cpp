/*
 * Derives the lower-case text a contact search looks through, and the key contacts are sorted by,
 * from the contact's fields and from pinyin spellings of its name and organisation.
 */
#include "core/contacts/search_key.h"

#include "core/contacts/pinyin.h"

namespace quillora {

std::string SearchKey(const Contact& c) {
  std::string key;
  const auto add = [&key](std::string_view text) {
    if (text.empty()) return;
    key += AsciiLower(text);
    key += '\n';
  };
  add(c.name);
  add(c.address);
  add(c.postcode);
  for (const std::string& phone : c.phones) add(phone);
  add(c.organisation);
  for (const std::string& group : c.groups) add(group);
  add(c.note);
  // Name and organisation each add up to 16 spellings in full and 16 by initials, SpellInPinyin's
  // default limit.
  for (const std::string* text : {&c.name, &c.organisation}) {
    const PinyinSpellings spellings = SpellInPinyin(*text);
    for (const std::string& full : spellings.full) add(full);
    for (const std::string& initials : spellings.initials) add(initials);
  }
  return key;
}

std::string SearchText(std::string_view typed) { return AsciiLower(Trimmed(typed)); }

std::string SortKey(const Contact& contact) {
  // Limit 1 spells each character by its first reading only.
  const PinyinSpellings spellings = SpellInPinyin(contact.name, 1);
  return spellings.full.empty() ? std::string() : spellings.full.front();
}

}  // namespace quillora
