#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fonts/character_map.h"

namespace quillora {

// What the private copies of a face are made of, kept from one run to the
// next: working them out reads, sorts and splits the face's whole character
// map, which takes a good part of a short run.
struct FaceParts {
  CharacterMap coverage;
  std::vector<std::string> prefixes;  // one a copy, in order
};

// Which font file, and which program made its parts: parts kept for another
// file, another state of it or another build are not taken.
struct FacePartsKey {
  std::string file;
  unsigned index = 0;
  std::size_t alignment = 0;
  std::string stamp;  // of the font file and of the program

  // Nullopt when the font file or the program cannot be looked at.
  static std::optional<FacePartsKey> Of(const std::string& file, unsigned index, std::size_t alignment);
};

// Where the parts of the face are kept: under $XDG_CACHE_HOME, else
// ~/.cache; empty when neither is known.
std::string FacePartsPath(const FacePartsKey& key);

// The parts kept at path for key; nullopt when there are none, or they are
// for another key, or the file is not whole.
std::optional<FaceParts> ReadFaceParts(const std::string& path, const FacePartsKey& key);

// Keeps the parts at path, replacing the file whole; false when it cannot
// be written (the next run then works them out again).
bool KeepFaceParts(const std::string& path, const FacePartsKey& key, const FaceParts& parts);

}  // namespace quillora
