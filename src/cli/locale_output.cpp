#include "cli/locale_output.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace quillora {

bool SimplifiedChineseLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* name = nullptr;
  for (const char* candidate : {lcAll, lcMessages, lang}) {
    if (candidate && *candidate) {
      name = candidate;
      break;
    }
  }
  if (!name) return false;
  // language[_territory][.codeset][@modifier]
  const std::string locale(name, std::strcspn(name, ".@"));
  return locale == "zh" || locale == "zh_CN" || locale == "zh_SG";
}

std::string OutputCodeset() {
  const std::string codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8" ? std::string() : codeset;
}

CodesetBuffer::CodesetBuffer(std::streambuf& target, const std::string& codeset)
    : target_(target), converter_(iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8")) {}

CodesetBuffer::~CodesetBuffer() {
  Convert();
  if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

CodesetBuffer::int_type CodesetBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (c == '\n') Convert();
  return c;
}

std::streamsize CodesetBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  if (pending_.find('\n') != std::string::npos) Convert();
  return count;
}

int CodesetBuffer::sync() {
  Convert();
  return target_.pubsync();
}

void CodesetBuffer::Convert() {
  if (pending_.empty()) return;
  // A character set iconv does not know gets the text as it is.
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    target_.sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    return;
  }
  char* in = pending_.data();
  std::size_t inLeft = pending_.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(converter_, &in, &inLeft, &out, &outLeft);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    target_.sputn(buffer, out - buffer);
    if (error == EILSEQ || error == EINVAL) {
      // A character the set lacks, or a byte that is no UTF-8: one '?' for it.
      target_.sputc('?');
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  pending_.clear();
}

}  // namespace quillora
