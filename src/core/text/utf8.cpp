/*
 * Decodes one UTF-8 sequence at a time. The result tells callers how many bytes to skip, for bad
 * input as well as good, so a caller can count good and bad characters through a whole text.
 */
#include "core/text/utf8.h"

namespace quillora {

Utf8Sequence DecodeUtf8(std::string_view text, std::size_t pos) {
  using Form = Utf8Sequence::Form;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {Form::kValid, lead, 1};
  std::size_t more = 0;
  char32_t min = 0;
  char32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, min = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, min = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, min = 0x10000, code = lead & 0x07;
  } else {
    // A continuation byte (80-BF) or a lead from F8 up starts no sequence.
    return {Form::kMalformed, 0, 1};
  }
  std::size_t size = 1;
  for (; size <= more; ++size) {
    // size counts the bytes present: "\xE4\xB8" at the end gives kCut with size 2.
    if (pos + size == text.size()) return {Form::kCut, 0, size};
    const auto next = static_cast<unsigned char>(text[pos + size]);
    if ((next & 0xC0) != 0x80) return {Form::kMalformed, 0, size};
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms fail here: C0 80 decodes to 0, below 0x80. So do code points past U+10FFFF (F4
  // 90 80 80) and surrogates (ED A0 80), all with their full size.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {Form::kMalformed, 0, size};
  return {Form::kValid, code, size};
}

}  // namespace quillora
