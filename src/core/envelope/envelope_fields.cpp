#include "core/envelope/envelope_fields.h"

#include <algorithm>

namespace quillora {

const std::array<FieldKey, 18> kFieldKeys = {{
    {"Name1", &EnvelopeFields::Name1},
    {"Addr1", &EnvelopeFields::Addr1},
    {"Postcode1", &EnvelopeFields::Postcode1},
    {"Name2", &EnvelopeFields::Name2},
    {"Addr2", &EnvelopeFields::Addr2},
    {"Postcode2", &EnvelopeFields::Postcode2},
    {"EnvelopeLength", &EnvelopeFields::EnvelopeLength},
    {"EnvelopeWidth", &EnvelopeFields::EnvelopeWidth},
    {"Postcode1Left", &EnvelopeFields::Postcode1Left},
    {"Postcode1Up", &EnvelopeFields::Postcode1Up},
    {"Postcode1Gap", &EnvelopeFields::Postcode1Gap},
    {"Postcode1Height", &EnvelopeFields::Postcode1Height},
    {"Addr1Left", &EnvelopeFields::Addr1Left},
    {"Addr1Up", &EnvelopeFields::Addr1Up},
    {"Addr2Left", &EnvelopeFields::Addr2Left},
    {"Addr2Up", &EnvelopeFields::Addr2Up},
    {"Postcode2Left", &EnvelopeFields::Postcode2Left},
    {"Postcode2Up", &EnvelopeFields::Postcode2Up},
}};

const FieldKey* FindField(std::string_view key) {
  const auto same = [key](const FieldKey& field) { return EqualIgnoringAsciiCase(field.key, key); };
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(), same);
  return it == kFieldKeys.end() ? nullptr : &*it;
}

std::string_view KeyOf(Texts EnvelopeFields::*member) {
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(),
                               [member](const FieldKey& field) { return field.member == member; });
  return it->key;  // every member is in the table
}

}  // namespace quillora
