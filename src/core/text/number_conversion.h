#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// The decimal separator of the user's LC_NUMERIC, "." where it names none.
// Read once from the environment, whatever setlocale() has done since.
const std::string& DecimalSeparator();

// Blanks around, optional sign, digits with an optional fraction after
// `separator`, optional exponent (E or e, optional sign, digits). A value
// beyond the range of double fails; so do inf, nan and everything else.
std::optional<double> ParseNumber(std::string_view text, std::string_view separator);

// What the settings file keeps: a plain decimal with a full stop, whatever
// the user's locale, so the file reads the same everywhere; the whole text,
// finite, nothing around it.
std::optional<double> ParseFileDecimal(std::string_view text);

}  // namespace quillora
