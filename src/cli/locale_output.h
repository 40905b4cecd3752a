#pragma once

#include <optional>
#include <streambuf>
#include <string>

#include "core/text/text_converter.h"
#include "platform/application/catalog.h"  // SimplifiedChineseLocale

namespace quillora {

// The character set of the current LC_CTYPE when output must be converted to
// it, empty when it is UTF-8 like our own text.
std::string OutputCodeset();

// Passes UTF-8 text on to target in another character set, a line (or a
// flush) at a time so that no character is split; what the character set
// lacks is transliterated or becomes '?'.
class CodesetBuffer : public std::streambuf {
 public:
  CodesetBuffer(std::streambuf& target, const std::string& codeset);
  ~CodesetBuffer() override;
  CodesetBuffer(const CodesetBuffer&) = delete;
  CodesetBuffer& operator=(const CodesetBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void Convert();

  std::streambuf& target_;
  std::optional<TextConverter> converter_;  // none for a character set iconv does not know
  std::string pending_;
};

}  // namespace quillora
