#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/envelope/name_word.h"

namespace quillora {

// The word written after a recipient's name, in the order of kNameWords.
enum class NameWord { kShou, kQi, kQinQi, kTaiQi, kJunQi, kXianShengShou, kNvShiShou, kNone };
static_assert(static_cast<std::size_t>(NameWord::kNone) + 1 == kNameWords.size() && kNameWords.back().empty());

inline std::string_view TextOf(NameWord word) { return kNameWords[static_cast<std::size_t>(word)]; }
// The word of a text; "none" and the empty text are kNone; nothing for another text.
std::optional<NameWord> NameWordOf(std::string_view text);

// A person or office written to. Texts are UTF-8; the store's id and the
// row's version are 0 until it is stored.
struct Contact {
  std::int64_t id = 0;
  std::int64_t version = 0;
  std::string name;
  std::string address;
  std::string postcode;
  std::vector<std::string> phones;
  NameWord word = NameWord::kShou;  // as the envelope prints it
  std::string organisation;
  std::vector<std::string> groups;
  std::string note;

  // The same person and letters, whatever the store's id and version.
  bool SameContent(const Contact& other) const;
  bool operator==(const Contact&) const = default;
};

// Two contacts that an import takes for one: the same name and address,
// blanks around them ignored.
bool SameAddressee(const Contact& a, const Contact& b);

// One that a letter goes out from: an office's department, say.
struct Sender {
  std::int64_t id = 0;
  std::string label;  // what the department is called among the senders
  std::string name;
  std::string address;
  std::string postcode;
  bool isDefault = false;
  bool operator==(const Sender&) const = default;
};

// a's phones and groups with those of b it lacks, and b's texts where a has
// none: what merging a duplicate keeps.
Contact Merged(const Contact& a, const Contact& b);

// Text without the blanks (ASCII and U+3000) around it.
std::string_view Trimmed(std::string_view text);

}  // namespace quillora
