/*
 * Converts between the program's UTF-8 strings and QString without losing bytes. Q decodes each
 * valid sequence and maps each stray byte to a lone surrogate U+DC00 plus that byte. Utf8 encodes
 * ordinary runs as UTF-8 and turns those surrogates back into the original bytes.
 */
#include "cli/messages/qt_text.h"

#include <QCoreApplication>

#include "core/text/utf8.h"

namespace quillora {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;

}  // namespace

QString Q(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = DecodeUtf8(text, i);
    if (sequence.form != Utf8Sequence::Form::kValid) {
      // Only bytes 0x80..0xFF come back in Utf8, landing in U+DC80..U+DCFF: byte 0xFF becomes
      // U+DCFF.
      out += QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(text[i])));
      ++i;
      continue;
    }
    const char32_t code = sequence.code;
    out += QString::fromUcs4(&code, 1);
    i += sequence.size;
  }
  return out;
}

std::string Utf8(const QString& text) {
  std::string out;
  qsizetype plain = 0;  // where the run not yet converted starts
  // Encodes the run from plain up to end, which holds no escaped byte.
  const auto flush = [&](qsizetype end) { out += QStringView(text).mid(plain, end - plain).toUtf8().toStdString(); };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // Only a lone low surrogate of the escaped range; a pair is a character.
    const bool paired = i > 0 && text[i - 1].isHighSurrogate();
    // U+DCFF becomes the byte 0xFF; a low surrogate right after a high one belongs to a real
    // character and is left in the run.
    if (unit < kEscapedByte + 0x80 || unit > kEscapedByte + 0xFF || paired) continue;
    flush(i);
    out += static_cast<char>(unit - kEscapedByte);
    plain = i + 1;
  }
  flush(text.size());
  return out;
}

std::string TranslatedMessage(const char* source) {
  return Utf8(QCoreApplication::translate("quillora-print", source));
}

}  // namespace quillora
