#include "core/envelope/envelope_fields.h"

#include <algorithm>

namespace quillora {

const std::array<FieldKey, kFieldCount> kFieldKeys = {{
#define QUILLORA_FIELD_ENTRY(name, kind, label) {#name, &EnvelopeFields::name, FieldKind::kind, label},
    QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_ENTRY)
#undef QUILLORA_FIELD_ENTRY
}};

const FieldKey* FindField(std::string_view key) {
  const auto same = [key](const FieldKey& field) { return EqualIgnoringAsciiCase(field.key, key); };
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(), same);
  return it == kFieldKeys.end() ? nullptr : &*it;
}

const FieldKey& FieldOf(Texts EnvelopeFields::*member) {
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(),
                               [member](const FieldKey& field) { return field.member == member; });
  return *it;  // every member is in the table
}

}  // namespace quillora
