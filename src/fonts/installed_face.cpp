/*
 * Asks fontconfig for installed faces and turns its patterns into InstalledFace records.
 * SimplifiedChineseFaces asks for a regular roman face of the first Song family, with serif and
 * zh-cn as further wishes. It lets fontconfig fill in defaults and rank every face, then keeps
 * those whose language set has zh-cn exactly and whose format is TrueType or CFF. LatinSerifFaces
 * lists the regular, upright, normal-width faces of each name in kLatinSerifFamilies, one family
 * at a time. Both keep fontconfig's order, and each fontconfig object is held by a unique_ptr with
 * its matching destroy function.
 */
#include "fonts/installed_face.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "fonts/latin_faces.h"
#include "fonts/song_faces.h"

namespace quillora {
namespace {

constexpr char kLanguage[] = "zh-cn";

const FcChar8* FontconfigText(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

// Gives empty when the property is absent. The text is copied because its storage belongs to the
// pattern, which is freed with its font set.
std::string StringOf(FcPattern* font, const char* property) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, property, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

}  // namespace

std::vector<InstalledFace> SimplifiedChineseFaces() {
  // Held in a std::string so that c_str() gives the NUL-terminated text fontconfig takes.
  const std::string preferred(kSongFamilies.front());
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
      FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, FontconfigText(preferred.c_str()), FC_FAMILY, FcTypeString,
                     FontconfigText("serif"), FC_LANG, FcTypeString, FontconfigText(kLanguage), FC_WEIGHT,
                     FcTypeInteger, FC_WEIGHT_REGULAR, FC_SLANT, FcTypeInteger, FC_SLANT_ROMAN,
                     static_cast<const char*>(nullptr)),
      FcPatternDestroy);
  // Both fail only when fontconfig runs out of memory; so does the sort.
  if (!pattern || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return {};
  // Fills in defaults for properties the request leaves unset; FcFontSort expects a pattern that
  // has been through both substitutions.
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // With trim FcFalse, every font stays in the sorted set, even one that adds no coverage. result
  // is not checked; a null set just leaves the loop below empty.
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
      FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);

  std::vector<InstalledFace> faces;
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    // Fontconfig ranks every face; a Latin one comes after the Chinese ones.
    FcLangSet* languages = nullptr;
    // Only FcLangEqual is taken: a face listed for Chinese of another territory, such as zh-tw
    // alone, answers FcLangDifferentTerritory and is skipped.
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch ||
        FcLangSetHasLang(languages, FontconfigText(kLanguage)) != FcLangEqual) {
      continue;
    }
    const std::string format = StringOf(font, FC_FONTFORMAT);
    // Faces in other formats, such as Type 1 or bitmap, are passed over.
    if (format != "TrueType" && format != "CFF") continue;
    InstalledFace face;
    face.file = StringOf(font, FC_FILE);
    // A missing index is taken as 0, the first face of the file.
    if (FcPatternGetInteger(font, FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
    face.index &= 0xFFFF;  // the upper half numbers instances of a variable face
    face.family = StringOf(font, FC_FAMILY);
    face.postscriptName = StringOf(font, FC_POSTSCRIPT_NAME);
    // Faces without a file or family are dropped; a missing PostScript name is kept as empty.
    if (!face.file.empty() && !face.family.empty()) faces.push_back(std::move(face));
  }
  return faces;
}

std::vector<InstalledFace> LatinSerifFaces() {
  std::vector<InstalledFace> faces;
  // FcFontList returns only these properties, so FC_FONTFORMAT must be in the set for the format
  // test below to see it.
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> properties(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FONTFORMAT, static_cast<char*>(nullptr)),
      FcObjectSetDestroy);
  if (!properties) return faces;
  for (const std::string_view name : kLatinSerifFamilies) {
    const std::string family(name);
    // Listed, not matched: a match always answers, with whatever face is nearest.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, FontconfigText(family.c_str()), FC_WEIGHT, FcTypeInteger,
                       FC_WEIGHT_REGULAR, FC_SLANT, FcTypeInteger, FC_SLANT_ROMAN, FC_WIDTH, FcTypeInteger,
                       FC_WIDTH_NORMAL, static_cast<const char*>(nullptr)),
        FcPatternDestroy);
    // If a pattern cannot be built, the faces found so far are returned.
    if (!pattern) return faces;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> listed(
        FcFontList(nullptr, pattern.get(), properties.get()), FcFontSetDestroy);
    for (int i = 0; listed && i < listed->nfont; ++i) {
      FcPattern* font = listed->fonts[i];
      const std::string format = StringOf(font, FC_FONTFORMAT);
      if (format != "TrueType" && format != "CFF") continue;
      InstalledFace face;
      face.file = StringOf(font, FC_FILE);
      if (FcPatternGetInteger(font, FC_INDEX, 0, &face.index) != FcResultMatch) face.index = 0;
      face.index &= 0xFFFF;
      // Records the requested name rather than reading it from the pattern, which may carry
      // several family names.
      face.family = family;
      face.postscriptName = StringOf(font, FC_POSTSCRIPT_NAME);
      if (!face.file.empty()) faces.push_back(std::move(face));
    }
  }
  return faces;
}

}  // namespace quillora
