#pragma once

#include <QStringList>
#include <memory>

#include "fonts/character_map.h"
#include "fonts/installed_face.h"

namespace quillora {

class PrefixedFontFile;

// The face every output draws envelopes in: the first of the installed
// Simplified Chinese faces, chosen once per process.
// Qt's PDF writer maps each glyph back to the lowest code point that reaches
// it, so 大 would read back as the radical ⼤ that shares its glyph. We draw
// with a copy of the face whose character map lacks those radicals: one fix
// for printer and file alike, where mending each PDF after Qt would mean
// parsing and rewriting it. The copy is the installed file mapped behind a
// table directory of ours, under a private family; a radical typed as such is
// drawn from the installed face, which maps it back to itself.
class EnvelopeFace {
 public:
  // Raises Exception, naming the package to install, when no Simplified
  // Chinese face is installed. Needs the application object.
  static const EnvelopeFace& Chosen();

  ~EnvelopeFace();
  EnvelopeFace(const EnvelopeFace&) = delete;
  EnvelopeFace& operator=(const EnvelopeFace&) = delete;

  // The families to draw in, the private copy first.
  const QStringList& Families() const { return families_; }
  // Whether the installed face has a glyph for the character.
  bool CanDraw(char32_t character) const;
  const InstalledFace& Installed() const { return installed_; }

 private:
  EnvelopeFace(InstalledFace installed, CharacterMap coverage, std::unique_ptr<PrefixedFontFile> copy,
               QStringList families);
  static const EnvelopeFace* Load();

  const InstalledFace installed_;
  const CharacterMap coverage_;
  const std::unique_ptr<PrefixedFontFile> copy_;
  const QStringList families_;
};

}  // namespace quillora
