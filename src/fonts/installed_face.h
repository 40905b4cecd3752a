#pragma once

#include <string>
#include <vector>

namespace quillora {

// A font face installed on the system, as fontconfig lists it.
struct InstalledFace {
  std::string file;
  int index = 0;  // within a font collection
  std::string family;
  std::string postscriptName;
};

// The installed TrueType and OpenType faces that cover Simplified Chinese,
// best first as fontconfig ranks them for a regular Song face: the first of
// kSongFamilies, then the other serif faces, then any other.
std::vector<InstalledFace> SimplifiedChineseFaces();

}  // namespace quillora
