#pragma once

#include <string_view>

#include "core/settings/profile_file.h"

namespace quillora {

// Whether the window shows its preview, in the window's own section.
inline constexpr std::string_view kPreviewKey = "Preview";

// Shown unless the file says 0.
bool ReadPreviewShown(const ProfileFile& file);

// Keeps the choice; shown adds nothing to a file that never had the key.
void WritePreviewShown(ProfileFile& file, bool shown);

}  // namespace quillora
