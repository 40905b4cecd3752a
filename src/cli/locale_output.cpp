/*
 * Converts the program's UTF-8 output to the locale's character set when that set is not UTF-8.
 * OutputCodeset reports the set. CodesetBuffer gathers written bytes in pending_ and converts them
 * at each newline, on sync and on destruction, so a multibyte character is never cut between two
 * conversions.
 */
#include "cli/locale_output.h"

#include <langinfo.h>

#include <clocale>

namespace quillora {

std::string OutputCodeset() {
  // Reflects the locale installed by setlocale, which main calls first.
  const std::string codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8" ? std::string() : codeset;
}

CodesetBuffer::CodesetBuffer(std::streambuf& target, const std::string& codeset)
    : target_(target), converter_(TextConverter::IfAvailable(codeset + "//TRANSLIT", "UTF-8")) {}

CodesetBuffer::~CodesetBuffer() { Convert(); }

CodesetBuffer::int_type CodesetBuffer::overflow(int_type c) {
  // End of file appends nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (c == '\n') Convert();
  return c;
}

std::streamsize CodesetBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  // A chunk without a newline stays pending; a chunk with one converts everything pending,
  // including any text after the newline.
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
  if (!converter_) {
    target_.sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    return;
  }
  // A character the set lacks, or a byte that is no UTF-8: one '?' for it.
  const auto questionMark = [](std::string_view rest, std::string& out) {
    out += '?';
    std::size_t drop = 1;
    while (drop < rest.size() && (static_cast<unsigned char>(rest[drop]) & 0xC0) == 0x80) ++drop;
    return drop;
  };
  const std::string converted = converter_->ConvertAll(pending_, questionMark);
  target_.sputn(converted.data(), static_cast<std::streamsize>(converted.size()));
  pending_.clear();
}

}  // namespace quillora
