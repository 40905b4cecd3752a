#pragma once

#include <string_view>

#include "core/settings/profile_file.h"

namespace quillora {

// The window's on-or-off choices, in the window's own section.
inline constexpr std::string_view kPreviewKey = "Preview";          // the preview shown
inline constexpr std::string_view kNoticeLineKey = "NoticeLine";    // the notice line printed
inline constexpr std::string_view kPostalCheckKey = "PostalCheck";  // held against the post office's needs
// Not a toggle: the word after the recipient's name, "none" for no word.
inline constexpr std::string_view kNameWordKey = "NameWord";
// Not a toggle: the list window's envelopes per job, a whole number.
inline constexpr std::string_view kPerJobKey = "PerJob";

// On unless the file says 0: a file from before the choice has it on.
bool ReadWindowToggle(const ProfileFile& file, std::string_view key);

// Keeps the choice; on, as by default, adds nothing to a file that never
// had the key.
void WriteWindowToggle(ProfileFile& file, std::string_view key, bool on);

}  // namespace quillora
