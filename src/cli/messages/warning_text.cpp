/*
 * Turns each ItemWarning into a translated line for standard error. The item is named by its
 * field, or as the notice line when the field is empty, and each kind of warning has its own
 * sentence. A missing character is named by its code point in Unicode's form, with the character
 * itself added only when it is printable.
 */
#include "cli/messages/warning_text.h"

#include <QChar>
#include <QCoreApplication>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "cli/messages/qt_text.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

// "2F24", at least four hexadecimal digits as Unicode writes code points.
std::string CodePoint(char32_t character) {
  char hex[8] = {};
  // Base 16 in lower case; eight characters are enough, since a char32_t never needs more than
  // eight hexadecimal digits.
  const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(character), 16).ptr;
  std::string code(hex, end);
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Pads to four digits: 0x41 gives "41", then "0041"; 0x10000 stays "10000".
  code.insert(0, code.size() < 4 ? 4 - code.size() : 0, '0');
  return code;
}

QString MissingCharacter(const QString& item, char32_t character) {
  // A control character is named by its code point only.
  const QString shown = QChar::isPrint(character) ? " (" + QString::fromUcs4(&character, 1) + ")" : QString();
  return QCoreApplication::translate("quillora-print", "%1: U+%2%3 is not in the printing font")
      .arg(item, Q(CodePoint(character)), shown);
}

}  // namespace

std::string DescribeWarning(const ItemWarning& warning) {
  const QString item = warning.field.empty() ? QCoreApplication::translate("quillora-print", "the notice line")
                                             : Q(std::string(warning.field));
  // Formatted before the switch, though only the two edge warnings use it.
  const QString millimetres = Q(FormatMillimetres(warning.millimetres, 1));
  switch (warning.kind) {
    case ItemWarning::Kind::MissingCharacter: return Utf8(MissingCharacter(item, warning.character));
    case ItemWarning::Kind::PastRightEdge:
      return Utf8(QCoreApplication::translate("quillora-print", "%1 runs %2 mm past the envelope's right edge")
                      .arg(item, millimetres));
    // Shares the final return with any kind the switch does not name.
    case ItemWarning::Kind::PastBottomEdge: break;
    case ItemWarning::Kind::InReadingZone:
      return Utf8(QCoreApplication::translate(
                      "quillora-print",
                      "%1 lies in the post office's machine-reading zone, where only the postcode boxes belong")
                      .arg(item));
    case ItemWarning::Kind::InBarcodeZone:
      return Utf8(QCoreApplication::translate("quillora-print",
                                              "%1 lies in the post office's barcode zone, which is kept blank")
                      .arg(item));
    case ItemWarning::Kind::OtherRegion:
      return Utf8(QCoreApplication::translate("quillora-print", "%1 is a postcode of %2, but the address is in %3")
                      .arg(item, Q(std::string(warning.postcodeRegion)), Q(std::string(warning.addressRegion))));
  }
  return Utf8(QCoreApplication::translate("quillora-print", "%1 runs %2 mm past the envelope's bottom edge")
                  .arg(item, millimetres));
}

}  // namespace quillora
