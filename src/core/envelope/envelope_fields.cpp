/*
 * Builds the field table from the field macro, so kFieldKeys keeps the macro's settings-file
 * order, plus a separate two-entry table for the countries. Lookups search kFieldKeys by key or by
 * member pointer and fall back to the country table.
 */
#include "core/envelope/envelope_fields.h"

#include <algorithm>

namespace quillora {

const std::array<FieldKey, kFieldCount> kFieldKeys = {{
#define QUILLORA_FIELD_ENTRY(name, kind, label) {#name, &EnvelopeFields::name, FieldKind::kind, label},
    QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_ENTRY)
#undef QUILLORA_FIELD_ENTRY
}};

const std::array<FieldKey, 2> kCountryKeys = {{
    {"Country", &EnvelopeFields::Country1, FieldKind::kText, "收信人国家"},
    {"SenderCountry", &EnvelopeFields::Country2, FieldKind::kText, "发信人国家"},
}};

const FieldKey* FindField(std::string_view key) {
  const auto same = [key](const FieldKey& field) { return EqualIgnoringAsciiCase(field.key, key); };
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(), same);
  return it == kFieldKeys.end() ? nullptr : &*it;
}

const FieldKey* FindItemField(std::string_view key) {
  // Settings keys win and match in any letter case; a country key is tried only after that and
  // must match exactly, for example "Country" but not "country".
  if (const FieldKey* field = FindField(key)) return field;
  for (const FieldKey& country : kCountryKeys) {
    if (country.key == key) return &country;
  }
  return nullptr;
}

const FieldKey& FieldOf(Texts EnvelopeFields::*member) {
  const auto same = [member](const FieldKey& field) { return field.member == member; };
  const auto it = std::find_if(kFieldKeys.begin(), kFieldKeys.end(), same);
  if (it != kFieldKeys.end()) return *it;
  // Members absent from kFieldKeys are looked up in kCountryKeys.
  return *std::find_if(kCountryKeys.begin(), kCountryKeys.end(), same);  // every member is in one table
}

}  // namespace quillora
