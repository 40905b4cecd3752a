#pragma once

#include <string>
#include <string_view>

namespace quillora {

// The window's own section of the settings file, apart from [Config], which
// quillora-print reads too.
inline constexpr std::string_view kWindowSection = "Window";
inline constexpr std::string_view kPrinterKey = "Printer";

// The printer chosen in the window (UTF-8); empty when none was chosen, or
// when the file is missing or too large.
std::string ReadChosenPrinter(const std::string& path);

// Keeps the choice in the settings file, everything else in it as it was; an
// empty choice adds nothing to a file that never had one. Raises
// Exception("Unable to write to " + path), the old file then left whole.
void SaveChosenPrinter(const std::string& path, const std::string& printer);

}  // namespace quillora
