#pragma once

#include <string>
#include <string_view>

#include "core/settings/profile_file.h"

namespace quillora {

// The window's own section of the settings file, apart from [Config], which
// quillora-print reads too.
inline constexpr std::string_view kWindowSection = "Window";
inline constexpr std::string_view kPrinterKey = "Printer";

// The printer chosen in the window (UTF-8); empty when none was chosen.
std::string ReadChosenPrinter(const ProfileFile& file);

// Keeps the choice; an empty choice adds nothing to a file that never had
// one.
void WriteChosenPrinter(ProfileFile& file, const std::string& printer);

}  // namespace quillora
