#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text/texts.h"

namespace quillora {

// What a user may move on an envelope written top to bottom, each declared
// here once: the settings key (also the member's name) and its axis.
// Millimetres from the top-left corner of the envelope standing; a block's
// Left and Up are the top-left corner of its first (rightmost) column's
// cell, its Length the columns' length; a postcode's are those of its first
// character's cell, as on the envelope lying.
#define QUILLORA_VERTICAL_POSITIONS(X) \
  X(RecipientLeft, kAcross)            \
  X(RecipientUp, kDown)                \
  X(RecipientLength, kLength)          \
  X(NameLeft, kAcross)                 \
  X(NameUp, kDown)                     \
  X(NameLength, kLength)               \
  X(SenderLeft, kAcross)               \
  X(SenderUp, kDown)                   \
  X(SenderLength, kLength)             \
  X(PostcodeLeft, kAcross)             \
  X(PostcodeUp, kDown)                 \
  X(SenderPostcodeLeft, kAcross)       \
  X(SenderPostcodeUp, kDown)

struct VerticalPositions {
#define QUILLORA_VERTICAL_MEMBER(name, axis) double name = 0;
  QUILLORA_VERTICAL_POSITIONS(QUILLORA_VERTICAL_MEMBER)
#undef QUILLORA_VERTICAL_MEMBER
  bool operator==(const VerticalPositions&) const = default;
};

// Which way a key measures: across the envelope standing, down it, or a
// column's length down from its Up.
enum class VerticalAxis { kAcross, kDown, kLength };

struct VerticalPositionKey {
  std::string_view key;
  double VerticalPositions::*member;
  VerticalAxis axis;
};

#define QUILLORA_VERTICAL_COUNT(name, axis) +1
inline constexpr std::size_t kVerticalPositionCount = 0 QUILLORA_VERTICAL_POSITIONS(QUILLORA_VERTICAL_COUNT);
#undef QUILLORA_VERTICAL_COUNT

// The keys in settings-file order.
extern const std::array<VerticalPositionKey, kVerticalPositionCount> kVerticalPositionKeys;

// The key's entry, compared without regard to letter case; nullptr for none.
const VerticalPositionKey* FindVerticalPosition(std::string_view key);

// The positions the settings file keeps for one size of envelope (lying,
// as the fields give it), or why those it keeps cannot be used.
struct KeptVerticalPositions {
  double length = 0, width = 0;
  VerticalPositions positions;
  Texts refusal;  // not empty: nothing may print written top to bottom
  bool operator==(const KeptVerticalPositions&) const = default;
};

}  // namespace quillora
