/*
 * Finds the default destination named in the text of an lpoptions file, one line at a time.
 */
#include "core/printing/lpoptions.h"

#include <algorithm>

#include "core/text/texts.h"

namespace quillora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

std::optional<std::string> LpoptionsDefault(std::string_view text) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    // A "#" anywhere cuts off the rest of the line before its first word is read.
    line = TrimLeft(line.substr(0, line.find('#')));
    const std::size_t wordEnd = std::min(line.size(), line.find_first_of(" \t\r\v\f"));
    if (!EqualIgnoringAsciiCase(line.substr(0, wordEnd), "default")) continue;
    const std::string_view value = TrimLeft(line.substr(wordEnd));
    // A bare "Default" line is passed over, so a later line can still decide.
    if (value.empty()) continue;
    // The first Default line with a value decides, even one naming no destination.
    const std::string_view name = value.substr(0, value.find_first_of(" \t\r\v\f/"));
    // "Default /x" names no destination and ends the search with nullopt, while "Default
    // office/draft" gives "office".
    if (name.empty()) return std::nullopt;
    return std::string(name);
  }
  return std::nullopt;
}

}  // namespace quillora
