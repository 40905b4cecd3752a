#pragma once

#include <array>
#include <string_view>

#include "core/text/texts.h"

namespace quillora {

// The eighteen fields of the window, as typed; the only model of an envelope.
// Suffix 1 is the recipient, 2 the sender; numbers are millimetres.
struct EnvelopeFields {
  Texts Name1, Addr1, Postcode1;
  Texts Name2, Addr2, Postcode2;
  Texts EnvelopeLength, EnvelopeWidth;
  Texts Postcode1Left, Postcode1Up, Postcode1Gap, Postcode1Height;
  Texts Addr1Left, Addr1Up;
  Texts Addr2Left, Addr2Up;
  Texts Postcode2Left, Postcode2Up;

  bool operator==(const EnvelopeFields&) const = default;
};

// A field's settings key (its control name without "Ed") and its member.
struct FieldKey {
  std::string_view key;
  Texts EnvelopeFields::*member;
};

// The eighteen fields in settings-file order.
extern const std::array<FieldKey, 18> kFieldKeys;

// The field of a key, compared without regard to letter case; nullptr when
// no field has that key.
const FieldKey* FindField(std::string_view key);

// The settings key of a field.
std::string_view KeyOf(Texts EnvelopeFields::*member);

}  // namespace quillora
