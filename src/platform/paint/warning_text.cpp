/*
 * Turns an item warning into one sentence from the message catalog, naming the item and what is
 * wrong with it. DescribeWarning names the item through ItemName and formats the distance to one
 * decimal. It then picks a wording by the warning's kind. A kind outside the switch gives just the
 * item's name.
 */
#include "platform/paint/warning_text.h"

#include <QChar>
#include <QString>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "core/base/message.h"
#include "core/envelope/envelope_fields.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

// "2F24", at least four hexadecimal digits as Unicode writes code points.
std::string CodePoint(char32_t character) {
  // Eight characters hold any 32-bit value in hex. to_chars writes lower case, so the digits are
  // raised and padded on the left: 0x2f24 gives "2F24", 0x41 gives "0041", and 0x1F600 keeps five
  // digits.
  char hex[8] = {};
  const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(character), 16).ptr;
  std::string code(hex, end);
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  code.insert(0, code.size() < 4 ? 4 - code.size() : 0, '0');
  return code;
}

std::string ItemName(std::string_view field, ItemNaming naming) {
  // An empty field stands for the notice line.
  if (field.empty()) return Message("the notice line");
  // Only naming by label looks the field up. An unknown field, like any field named by key, is
  // shown as given.
  const FieldKey* key = naming == ItemNaming::kByLabel ? FindItemField(field) : nullptr;
  return std::string(key ? key->name : field);
}

}  // namespace

std::string DescribeWarning(const ItemWarning& warning, ItemNaming naming) {
  const std::string item = ItemName(warning.field, naming);
  const std::string millimetres = FormatMillimetres(warning.millimetres, 1);
  switch (warning.kind) {
    case ItemWarning::Kind::MissingCharacter: {
      // A control character is named by its code point only.
      const char32_t c = warning.character;
      // A non-printing character gets no parenthesised glyph: a bell gives just "U+0007".
      const std::string shown = QChar::isPrint(c) ? " (" + QString::fromUcs4(&c, 1).toStdString() + ")" : "";
      return Message("%1: U+%2%3 is not in the printing font", {item, CodePoint(c), shown});
    }
    case ItemWarning::Kind::PastRightEdge:
      return Message("%1 runs %2 mm past the envelope's right edge", {item, millimetres});
    case ItemWarning::Kind::PastBottomEdge:
      return Message("%1 runs %2 mm past the envelope's bottom edge", {item, millimetres});
    case ItemWarning::Kind::InReadingZone:
      return Message("%1 lies in the post office's machine-reading zone, where only the postcode boxes belong", {item});
    case ItemWarning::Kind::InBarcodeZone:
      return Message("%1 lies in the post office's barcode zone, which is kept blank", {item});
    case ItemWarning::Kind::OtherRegion:
      return Message("%1 is a postcode of %2, but the address is in %3",
                     {item, warning.postcodeRegion, warning.addressRegion});
  }
  return item;
}

}  // namespace quillora
