#pragma once

#include <array>
#include <string_view>

namespace quillora {

// The Simplified Chinese Song (serif) families we print and show text in,
// best first; the first is the one Debian's fonts-noto-cjk installs.
inline constexpr std::array<std::string_view, 3> kSongFamilies = {"Noto Serif CJK SC", "Source Han Serif SC",
                                                                  "AR PL UMing CN"};

// The Windows name of the Song face, which the window asks for.
inline constexpr std::string_view kSongWindowsName = "宋体";

}  // namespace quillora
