/*
 * Loads an installed font face as one or more private copies registered in Qt's font database.
 * Load tries each candidate in order. Each copy is mapped over the face's file with its own cmap
 * for one part of the face's character map, a name table carrying a numbered family, and an empty
 * GSUB where the face had one. The Song face's parts are kept on disk, keyed by file, face index
 * and page size, and later runs reuse them. Chosen and Latin each load once per process, and
 * CanDraw looks a character up in the face's full map.
 */
#include "platform/paint/envelope_face.h"

#include <unistd.h>

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "fonts/face_parts_cache.h"
#include "fonts/latin_faces.h"
#include "fonts/layout_table.h"
#include "fonts/name_table.h"
#include "fonts/prefixed_font_file.h"
#include "fonts/sfnt_face.h"

namespace quillora {
namespace {

const std::string kPrivateFamily = "Quillora Envelope";
const std::string kLatinFamily = "Quillora Envelope Latin";

// Beyond this many code points to one glyph the rest are drawn from the
// installed face; no face we know of comes near it.
constexpr std::size_t kMostCopies = 8;

}  // namespace

EnvelopeFace::EnvelopeFace(InstalledFace installed, CharacterMap coverage,
                           std::vector<std::unique_ptr<PrefixedFontFile>> copies, QStringList families)
    : installed_(std::move(installed)),
      coverage_(std::move(coverage)),
      copies_(std::move(copies)),
      families_(std::move(families)) {}

EnvelopeFace::~EnvelopeFace() = default;

const EnvelopeFace& EnvelopeFace::Chosen() {
  // This is checked on every call, before the static below is first built, because Qt's font
  // database needs a QGuiApplication.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw Exception(Message("Fonts need the application object"));
  }
  // Never destroyed: Qt's font database reads the copies until the process ends.
  static const Loaded loaded = Load(SimplifiedChineseFaces(), kPrivateFamily);
  // A failed load is stored as well, so every later call throws the same failure without trying
  // again.
  if (!loaded.face) throw Exception(loaded.failure);
  return *loaded.face;
}

const EnvelopeFace* EnvelopeFace::Latin() {
  Chosen();  // the application object, and the Song face it falls back on
  static const Loaded loaded = Load(LatinSerifFaces(), kLatinFamily);
  // Unlike Chosen, a failed Latin load gives null instead of throwing.
  return loaded.face;
}

EnvelopeFace::Loaded EnvelopeFace::Load(std::vector<InstalledFace> candidates, const std::string& privateFamily) {
  std::vector<std::string> unusable;
  for (InstalledFace& installed : candidates) {
    const auto index = static_cast<unsigned>(installed.index);
    // A face with no key is never read back or kept.
    const std::optional<FacePartsKey> key =
        FacePartsKey::Of(installed.file, index, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    // Kept only for the Song face: its map is the one that takes time, and a
    // kept copy carries its family's name.
    const std::string keptAt = key && privateFamily == kPrivateFamily ? FacePartsPath(*key) : std::string();
    std::optional<FaceParts> kept = keptAt.empty() ? std::nullopt : ReadFaceParts(keptAt, *key);
    CharacterMap coverage;
    std::vector<std::unique_ptr<PrefixedFontFile>> copies;
    QStringList families;
    // The copies from the parts a run before kept, or worked out anew: part
    // by part, the file mapped behind that part's tables, the first part
    // reading the face's map.
    const auto makeCopies = [&](const FaceParts* from) {
      std::vector<CharacterMap> parts;
      FaceParts made;
      std::vector<int> ids;
      const std::size_t count = from ? from->prefixes.size() : 0;
      // Part 0 always runs because the parts are only known once it has read the map. With kept
      // parts, the number of parts comes from their prefixes instead.
      for (std::size_t part = 0; part == 0 || part < (from ? count : parts.size()); ++part) {
        const std::string family = part == 0 ? privateFamily : privateFamily + (" " + std::to_string(part + 1));
        auto copy = PrefixedFontFile::Map(installed.file, [&](FontBytes file, std::size_t alignment) -> std::string {
          // Kept prefixes are used as they are, without reading the face.
          if (from) return from->prefixes[part];
          const auto face = SfntFace::Read(file, index);
          if (!face) return {};
          if (part == 0) {
            made.coverage = ReadCharacterMap(file, index);
            parts = SplitSharedGlyphs(made.coverage, kMostCopies);
          }
          if (part >= parts.size()) return {};
          const std::string postscriptName = installed.postscriptName.empty() ? family : installed.postscriptName;
          std::map<std::uint32_t, std::string> tables{
              {SfntTag("cmap"), WriteCmap(parts[part], face->TableBytes(SfntTag("cmap")))},
              {SfntTag("name"), WriteNameTable(family, postscriptName)}};
          if (!face->TableBytes(SfntTag("GSUB")).empty()) tables[SfntTag("GSUB")] = WriteEmptySubstitutionTable();
          made.prefixes.push_back(face->StandalonePrefix(tables, alignment));
          return made.prefixes.back();
        });
        if (!copy) break;
        const FontBytes bytes = copy->Bytes();
        // fromRawData does not copy, so the mapped copy must outlive its registration; it is moved
        // into copies below.
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        const QStringList registered = QFontDatabase::applicationFontFamilies(id);
        // A copy that Qt registers under no family stops the loop, and the check after it then
        // fails.
        if (registered.isEmpty()) break;
        ids.push_back(id);
        families.push_back(registered.front());
        copies.push_back(std::move(copy));
      }
      // Either every part is registered or none stays registered, so a short set is undone here.
      if (copies.empty() || copies.size() != (from ? count : parts.size())) {
        // Their families are the next face's, or the next try's.
        for (const int id : ids) QFontDatabase::removeApplicationFont(id);
        copies.clear();
        families.clear();
        return false;
      }
      if (from) {
        coverage = from->coverage;
      } else {
        coverage = made.coverage;
        // Only parts worked out anew are written back, and only where a place to keep them exists.
        if (!keptAt.empty()) KeepFaceParts(keptAt, *key, made);
      }
      return true;
    };
    // Kept parts are tried first. If there are none or they fail, the parts are worked out from
    // the file, and only when both fail is the file listed as unusable.
    if (!(kept && makeCopies(&*kept)) && !makeCopies(nullptr)) {
      unusable.push_back(Excerpt(installed.file, 120));
      continue;
    }
    // The installed face's own family follows its copies' families.
    families.push_back(QString::fromStdString(installed.family));
    return {new EnvelopeFace(std::move(installed), std::move(coverage), std::move(copies), std::move(families)), {}};
  }
  // The message tells apart having no candidate at all from having candidates that each failed,
  // listing those files cut to 120 characters each.
  if (unusable.empty())
    return {nullptr, Message("No Simplified Chinese font is installed; install the package fonts-noto-cjk")};
  std::string files;
  for (const std::string& file : unusable) files += (files.empty() ? "" : ", ") + file;
  return {nullptr, Message("No Simplified Chinese font can be used (no character map that FreeType reads, or the file "
                           "cannot be read: %1); install the package fonts-noto-cjk",
                           {files})};
}

bool EnvelopeFace::CanDraw(char32_t character) const {
  // This is a binary search, so coverage_ must be sorted by code point; glyph 0 makes the pair the
  // least for its character, so lower_bound lands on it when present.
  const auto found =
      std::lower_bound(coverage_.begin(), coverage_.end(), std::pair<char32_t, std::uint32_t>(character, 0));
  return found != coverage_.end() && found->first == character;
}

}  // namespace quillora
