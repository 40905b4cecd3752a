#pragma once

#include <string_view>

#include "core/settings/profile_file.h"

namespace quillora {

// Whether the window prints the notice line, in the window's own section.
inline constexpr std::string_view kNoticeLineKey = "NoticeLine";

// Printed unless the file says 0: a file from before the choice prints it.
bool ReadNoticeLinePrinted(const ProfileFile& file);

// Keeps the choice; printing it, as by default, adds nothing to a file that
// never had the key.
void WriteNoticeLinePrinted(ProfileFile& file, bool printed);

}  // namespace quillora
