#pragma once

#include <string>

namespace quillora {

// A glyph substitution (GSUB) table with no scripts, features or lookups: a
// face with it draws every character with the glyph its character map gives.
// Ligatures and contextual forms would draw glyphs that no code point
// reaches, which a PDF's text cannot read back ("fi" as U+FB01, digits in a
// Latin run as nothing).
std::string WriteEmptySubstitutionTable();

}  // namespace quillora
