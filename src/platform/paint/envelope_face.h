#pragma once

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "fonts/character_map.h"
#include "fonts/installed_face.h"

namespace quillora {

class PrefixedFontFile;

// The face every output draws envelopes in: the first of the installed
// Simplified Chinese faces, chosen once per process.
// Qt's PDF writer maps each glyph back to the lowest code point that reaches
// it, so 大 would read back as the radical ⼤ that shares its glyph, U+3000
// as U+2003, a space as a tab. We draw with copies of the face whose
// character maps reach no glyph twice (SplitSharedGlyphs), tried in order:
// the copies substitute no glyphs either, so that "fi" stays two letters;
// one fix for printer and file alike, where mending each PDF after Qt would
// mean parsing and rewriting it. A copy is the installed file mapped behind a
// table directory of ours, under a private family.
class EnvelopeFace {
 public:
  // Raises Exception, naming the package to install, when no Simplified
  // Chinese face is installed, and the files too when none of them can be
  // used. Needs the application object.
  static const EnvelopeFace& Chosen();
  // The Latin serif face of envelopes abroad, copied in the same way: the
  // first of kLatinSerifFamilies that is installed and can be used; nullptr
  // when none can, and the Song face draws the Latin letters too.
  static const EnvelopeFace* Latin();

  ~EnvelopeFace();
  EnvelopeFace(const EnvelopeFace&) = delete;
  EnvelopeFace& operator=(const EnvelopeFace&) = delete;

  // The families to draw in, the private copies first.
  const QStringList& Families() const { return families_; }
  // Whether the installed face has a glyph for the character.
  bool CanDraw(char32_t character) const;
  // The installed face's character map, every code point it has.
  const CharacterMap& Coverage() const { return coverage_; }
  const InstalledFace& Installed() const { return installed_; }

 private:
  struct Loaded {
    const EnvelopeFace* face;
    std::string failure;  // when there is no face
  };

  EnvelopeFace(InstalledFace installed, CharacterMap coverage, std::vector<std::unique_ptr<PrefixedFontFile>> copies,
               QStringList families);
  static Loaded Load(std::vector<InstalledFace> candidates, const std::string& privateFamily);

  const InstalledFace installed_;
  const CharacterMap coverage_;
  const std::vector<std::unique_ptr<PrefixedFontFile>> copies_;
  const QStringList families_;
};

}  // namespace quillora
