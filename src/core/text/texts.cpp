#include "core/text/texts.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quillora {
namespace {

// One iconv descriptor for the length of one conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in, calling skip(rest) at a byte sequence that does not convert;
  // skip returns how many input bytes to drop and what to emit instead.
  template <typename Skip>
  std::string Run(std::string_view in, Skip skip) {
    std::string out;
    char buffer[16384];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
        const auto [drop, replacement] = skip(std::string_view(src, srcLeft));
        out += replacement;
        src += drop;
        srcLeft -= drop;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

  // Whether all of in converts; the output is not kept.
  bool Converts(std::string_view in) {
    char buffer[16384];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return srcLeft == 0;
  }

 private:
  iconv_t cd_;
};

bool InRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementInGb18030 = "\x84\x31\xA4\x37";  // U+FFFD

}  // namespace

Texts ToTexts(std::string_view utf8) {
  Converter converter("GB18030", "UTF-8");
  return converter.Run(utf8, [](std::string_view) {
    return std::pair<std::size_t, std::string>{1, std::string(kReplacementInGb18030)};
  });
}

std::string FromTexts(std::string_view texts) {
  Converter converter("UTF-8", "GB18030");
  return converter.Run(texts, [](std::string_view rest) {
    return std::pair<std::size_t, std::string>{CharSize(rest, 0), "\xEF\xBF\xBD"};
  });
}

TextEncoding DetectEncoding(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) return TextEncoding::Utf8;
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (std::all_of(text.begin(), text.end(), ascii)) return TextEncoding::Gb18030;
  if (!Converter("UTF-32LE", "UTF-8").Converts(text)) return TextEncoding::Gb18030;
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
  const auto isGb2312 = [](std::string_view gb) { return Converter("UTF-8", "GB2312").Converts(gb); };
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
