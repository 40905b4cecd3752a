/*
 * Takes the C library's text for an errno value and converts it from the locale's codeset to UTF-8
 * through TextConverter. The text is returned unchanged when no conversion is needed or iconv has
 * none.
 */
#include "core/text/system_reason.h"

#include <langinfo.h>

#include <optional>
#include <string_view>
#include <system_error>

#include "core/text/text_converter.h"

namespace quillora {

std::string SystemReason(int error) {
  const std::string said = std::generic_category().message(error);
  const std::string codeset = nl_langinfo(CODESET);
  // Nothing to do in UTF-8, nor in the C locale's ASCII.
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return said;
  std::optional<TextConverter> converter = TextConverter::IfAvailable("UTF-8", codeset);
  if (!converter) return said;
  // Each byte that does not convert becomes one "?" and is skipped, and conversion resumes at the
  // next byte.
  return converter->ConvertAll(said, [](std::string_view, std::string& out) {
    out += '?';
    return std::size_t{1};
  });
}

}  // namespace quillora
