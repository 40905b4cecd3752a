#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "fonts/installed_face.h"

namespace quillora {

// The Latin serif families an envelope abroad is printed in, best first,
// each from a Debian package: fonts-liberation2, fonts-urw-base35,
// fonts-dejavu-core, fonts-freefont-otf.
inline constexpr std::array<std::string_view, 4> kLatinSerifFamilies = {"Liberation Serif", "Nimbus Roman",
                                                                        "DejaVu Serif", "FreeSerif"};

// The regular upright TrueType and OpenType faces of those families that
// are installed, in the table's order; found beside the Song faces, in
// installed_face.cpp.
std::vector<InstalledFace> LatinSerifFaces();

}  // namespace quillora
