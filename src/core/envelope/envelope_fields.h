#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/envelope/vertical_positions.h"
#include "core/text/texts.h"

namespace quillora {

// What a field holds: a text, a number of millimetres, or a number that may
// be left empty (the sender's positions; empty counts as -1).
enum class FieldKind { kText, kNumber, kOptionalNumber };

// The eighteen fields, each declared here once, in settings-file order
// (which is also the window's tab order): the settings key, which is the
// window's edit name without "Ed"; the kind; the Chinese name (UTF-8) that
// labels the field in the window and may name a text column of a list.
// Suffix 1 is the recipient, 2 the sender; numbers are millimetres.
#define QUILLORA_ENVELOPE_FIELDS(X)                   \
  X(Name1, kText, "收信人姓名")                       \
  X(Addr1, kText, "收信人地址")                       \
  X(Postcode1, kText, "收信人邮编")                   \
  X(Name2, kText, "发信人姓名")                       \
  X(Addr2, kText, "发信人地址")                       \
  X(Postcode2, kText, "发信人邮编")                   \
  X(EnvelopeLength, kNumber, "信封长度")              \
  X(EnvelopeWidth, kNumber, "信封宽度")               \
  X(Postcode1Left, kNumber, "收信邮编左边距")         \
  X(Postcode1Up, kNumber, "收信邮编上边距")           \
  X(Postcode1Gap, kNumber, "收信邮编字间距")          \
  X(Postcode1Height, kNumber, "收信邮编字高")         \
  X(Addr1Left, kNumber, "收信地址左边距")             \
  X(Addr1Up, kNumber, "收信地址上边距")               \
  X(Addr2Left, kOptionalNumber, "发信地址左边距")     \
  X(Addr2Up, kOptionalNumber, "发信地址上边距")       \
  X(Postcode2Left, kOptionalNumber, "发信邮编左边距") \
  X(Postcode2Up, kOptionalNumber, "发信邮编上边距")

// The fields as typed; the only model of an envelope.
struct EnvelopeFields {
#define QUILLORA_FIELD_MEMBER(name, kind, label) Texts name;
  QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_MEMBER)
#undef QUILLORA_FIELD_MEMBER
  // The countries of an envelope abroad, recipient's and sender's: given by
  // the command line or a list's column, never part of the settings file.
  Texts Country1{};
  Texts Country2{};
  // Where an envelope of this size written top to bottom goes, as the
  // settings file keeps it apart from the fields; none: the automatic places.
  std::optional<KeptVerticalPositions> verticalPositions{};

  bool operator==(const EnvelopeFields&) const = default;
};

// One field: its settings key, its member, its kind and its Chinese name.
struct FieldKey {
  std::string_view key;
  Texts EnvelopeFields::*member;
  FieldKind kind;
  std::string_view name;  // UTF-8
};

#define QUILLORA_FIELD_COUNT(name, kind, label) +1
inline constexpr std::size_t kFieldCount = 0 QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_COUNT);
#undef QUILLORA_FIELD_COUNT

// The fields in settings-file order.
extern const std::array<FieldKey, kFieldCount> kFieldKeys;

// The field of a key, compared without regard to letter case; nullptr when
// no field has that key.
const FieldKey* FindField(std::string_view key);

// The countries' entries, as a list's columns name them; kept out of
// kFieldKeys, so that no settings file reads or writes them.
extern const std::array<FieldKey, 2> kCountryKeys;

// The field or country a page's text shows, by its key; nullptr for none.
const FieldKey* FindItemField(std::string_view key);

// The entry of a member.
const FieldKey& FieldOf(Texts EnvelopeFields::*member);

// The settings key of a field.
inline std::string_view KeyOf(Texts EnvelopeFields::*member) { return FieldOf(member).key; }

}  // namespace quillora
