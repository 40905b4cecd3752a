#pragma once

#include <string>

namespace quillora::test {

// The ideographs of the Basic Multilingual Plane whose glyph in the face (a
// font file and its index there) is also that of a Kangxi radical or a CJK
// Radicals Supplement character, read through FreeType.
std::u32string IdeographsSharingARadicalsGlyph(const std::string& file, int index);

}  // namespace quillora::test
