#pragma once

#include <string>

namespace quillora {

// A name table giving a face its family (regular style) and PostScript name,
// both ASCII, in the Windows Unicode records that FreeType and fontconfig
// read.
std::string WriteNameTable(const std::string& family, const std::string& postscriptName);

}  // namespace quillora
