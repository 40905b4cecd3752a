#pragma once

#include <string>
#include <string_view>

#include "core/contacts/contact.h"

namespace quillora {

// What a search looks in: every field, and the name's and organisation's
// pinyin in full and by initials, ASCII in lower case, one per line. A search
// text finds a contact when SearchText(text) is part of it.
std::string SearchKey(const Contact& contact);
// The text as typed, blanks around it left out and ASCII in lower case.
std::string SearchText(std::string_view typed);
// The order contacts are listed in: the name's first pinyin spelling.
std::string SortKey(const Contact& contact);

}  // namespace quillora
