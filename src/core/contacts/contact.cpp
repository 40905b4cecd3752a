/*
 * Helpers over contacts: the word after a name to and from its text, comparison by content or by
 * addressee, trimming of blanks, and merging a duplicate into the contact that is kept.
 */
#include "core/contacts/contact.h"

#include <algorithm>

namespace quillora {

std::optional<NameWord> NameWordOf(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text == "none") return NameWord::kNone;
  for (std::size_t i = 0; i < kNameWords.size(); ++i) {
    // A word's index in kNameWords is its enum value, which the header's static_assert ties
    // together.
    if (kNameWords[i] == text) return static_cast<NameWord>(i);
  }
  return std::nullopt;
}

bool Contact::SameContent(const Contact& other) const {
  // Taking other's id and version lets the defaulted == compare content alone.
  Contact a = *this;
  a.id = other.id;
  a.version = other.version;
  return a == other;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "\u3000";
  for (;;) {
    const std::size_t before = text.size();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.substr(0, kIdeographicSpace.size()) == kIdeographicSpace) text.remove_prefix(kIdeographicSpace.size());
    if (text.size() >= kIdeographicSpace.size() &&
        text.substr(text.size() - kIdeographicSpace.size()) == kIdeographicSpace) {
      text.remove_suffix(kIdeographicSpace.size());
    }
    if (text.size() == before) return text;
  }
}

bool SameAddressee(const Contact& a, const Contact& b) {
  return Trimmed(a.name) == Trimmed(b.name) && Trimmed(a.address) == Trimmed(b.address);
}

namespace {

void AddMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const std::string& item : from) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
  }
}

void FillEmpty(std::string& to, const std::string& from) {
  if (to.empty()) to = from;
}

}  // namespace

Contact Merged(const Contact& a, const Contact& b) {
  Contact merged = a;
  FillEmpty(merged.postcode, b.postcode);
  FillEmpty(merged.organisation, b.organisation);
  if (merged.note.empty()) {
    merged.note = b.note;
  } else if (!b.note.empty() && b.note != merged.note) {
    merged.note += "\n" + b.note;
  }
  AddMissing(merged.phones, b.phones);
  AddMissing(merged.groups, b.groups);
  return merged;
}

}  // namespace quillora
