#include "core/text/texts.h"

#include <algorithm>

#include "core/text/text_converter.h"

namespace quillora {
namespace {

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementInGb18030 = "\x84\x31\xA4\x37";  // U+FFFD

}  // namespace

Texts ToTexts(std::string_view utf8) {
  return TextConverter("GB18030", "UTF-8").ConvertAll(utf8, [](std::string_view, std::string& out) {
    out += kReplacementInGb18030;
    return std::size_t{1};
  });
}

std::string FromTexts(std::string_view texts) {
  return TextConverter("UTF-8", "GB18030").ConvertAll(texts, [](std::string_view rest, std::string& out) {
    out += "\xEF\xBF\xBD";
    return CharSize(rest, 0);
  });
}

TextEncoding DetectEncoding(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) return TextEncoding::Utf8;
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (std::all_of(text.begin(), text.end(), ascii)) return TextEncoding::Gb18030;
  if (!TextConverter("UTF-32LE", "UTF-8").Converts(text)) return TextEncoding::Gb18030;
  // Well-formed now, so lead bytes tell the ranges: C1 controls, private use
  // and the unassigned and private planes from U+40000 up are what GB text
  // read as UTF-8 gives and no text holds.
  bool wide = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    const bool control = c == 0xC2 && at(i + 1) <= 0x9F;
    const bool privateUse = c == 0xEE || (c == 0xEF && at(i + 1) <= 0xA3);
    if (control || privateUse || c >= 0xF1) return TextEncoding::Gb18030;
    wide = wide || c >= 0xE0;
  }
  if (!wide) return TextEncoding::Gb18030;
  // The UTF-8 reading in GB18030 codes, since iconv's GB2312 maps a few
  // symbols (A1A4, A1AA) to other code points than GB18030 does.
  const auto isGb2312 = [](std::string_view gb) { return TextConverter("UTF-8", "GB2312").Converts(gb); };
  if (isGb2312(text) && !isGb2312(ToTexts(text))) return TextEncoding::Gb18030;
  return TextEncoding::Utf8;
}

// Written out because neither iconv nor the C library tells where a GB18030
// character ends without a GB18030 locale being installed.
std::size_t CharSize(std::string_view s, std::size_t pos) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const std::size_t left = s.size() - pos;
  if (left < 2 || !InRange(at(pos), 0x81, 0xFE)) return 1;
  const unsigned char second = at(pos + 1);
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
  if (left >= 4 && InRange(second, 0x30, 0x39) && InRange(at(pos + 2), 0x81, 0xFE) &&
      InRange(at(pos + 3), 0x30, 0x39)) {
    return 4;
  }
  return 1;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace quillora
