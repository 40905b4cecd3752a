/*
 * Builds the vertical variant of the chosen envelope face once per process, and tells which of its
 * font copies draws a glyph. Load reads the face's vertical metrics and adds the vertical forms to
 * the envelope face's coverage. It splits that map with a limit of kMostCopies parts and maps one
 * copy of the font file per part, with its own cmap, name table and, where present, an empty GSUB.
 * Each copy is registered with Qt's font database. Chosen keeps Load's result in a static, and
 * CopyOf and At then pick and size a copy by index.
 */
#include "platform/paint/vertical_face.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <map>
#include <string>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "fonts/layout_table.h"
#include "fonts/name_table.h"
#include "fonts/prefixed_font_file.h"
#include "fonts/sfnt_face.h"
#include "platform/paint/envelope_face.h"

namespace quillora {
namespace {

// Written into each copy's name table: the second copy is "Quillora Envelope Vertical 2" with
// PostScript name "QuilloraEnvelopeVertical2", and so on.
const std::string kVerticalFamily = "Quillora Envelope Vertical";
const std::string kVerticalPostscriptName = "QuilloraEnvelopeVertical";

// As the envelope face splits its map.
constexpr std::size_t kMostCopies = 8;

}  // namespace

VerticalFace::VerticalFace(CharacterMap map, CharacterMap forms, std::vector<CharacterMap> parts,
                           std::unique_ptr<VerticalMetrics> metrics,
                           std::vector<std::unique_ptr<PrefixedFontFile>> copies, QStringList families)
    : map_(std::move(map)),
      forms_(std::move(forms)),
      parts_(std::move(parts)),
      metrics_(std::move(metrics)),
      copies_(std::move(copies)),
      families_(std::move(families)) {}

VerticalFace::~VerticalFace() = default;

const VerticalFace& VerticalFace::Chosen() {
  // Called first so that the envelope face's own exception comes before any loading; installed is
  // used only for the message.
  const InstalledFace& installed = EnvelopeFace::Chosen().Installed();
  // Never destroyed: Qt's font database reads the copies until the process ends.
  static const VerticalFace* const face = Load();
  // A null result is kept in the static as well, so every later call throws without loading again.
  if (!face) {
    throw Exception(Message("The font %1 cannot be set top to bottom", {installed.file}));
  }
  return *face;
}

const VerticalFace* VerticalFace::Load() {
  const EnvelopeFace& envelope = EnvelopeFace::Chosen();
  const InstalledFace& installed = envelope.Installed();
  const auto index = static_cast<unsigned>(installed.index);
  auto metrics = VerticalMetrics::Open(installed.file, index);
  // Without vertical metrics the face cannot be set top to bottom, and Chosen turns the null into
  // its exception.
  if (!metrics) return nullptr;
  CharacterMap map = envelope.Coverage();
  CharacterMap forms = VerticalForms(map, *metrics);
  std::vector<CharacterMap> parts = SplitSharedGlyphs(WithVerticalForms(map, forms), kMostCopies);
  if (parts.empty()) return nullptr;
  std::vector<std::unique_ptr<PrefixedFontFile>> copies;
  QStringList families;
  std::vector<int> ids;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    // The first part has no suffix; part index 1 gets "2".
    const std::string suffix = part == 0 ? std::string() : std::to_string(part + 1);
    // The callback returns the bytes that stand in front of the mapped file for this part. Those
    // bytes hold the part's own cmap and a new name. An existing GSUB becomes an empty one.
    auto copy = PrefixedFontFile::Map(installed.file, [&](FontBytes file, std::size_t alignment) -> std::string {
      const auto face = SfntFace::Read(file, index);
      if (!face) return {};
      std::map<std::uint32_t, std::string> tables{
          {SfntTag("cmap"), WriteCmap(parts[part], face->TableBytes(SfntTag("cmap")))},
          {SfntTag("name"),
           WriteNameTable(kVerticalFamily + (suffix.empty() ? "" : " " + suffix), kVerticalPostscriptName + suffix)}};
      if (!face->TableBytes(SfntTag("GSUB")).empty()) tables[SfntTag("GSUB")] = WriteEmptySubstitutionTable();
      return face->StandalonePrefix(tables, alignment);
    });
    // With no copy the id is -1. Qt lists no families for that id, so the failure branch below
    // handles it too.
    const int id =
        copy ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                   reinterpret_cast<const char*>(copy->Bytes().data()), static_cast<qsizetype>(copy->Bytes().size())))
             : -1;
    const QStringList registered = QFontDatabase::applicationFontFamilies(id);
    if (registered.isEmpty()) {
      // A face drawn from some of its copies would read back wrong.
      for (const int made : ids) QFontDatabase::removeApplicationFont(made);
      return nullptr;
    }
    ids.push_back(id);
    families.push_back(registered.front());
    copies.push_back(std::move(copy));
  }
  return new VerticalFace(std::move(map), std::move(forms), std::move(parts), std::move(metrics), std::move(copies),
                          std::move(families));
}

// Each part must be sorted by code point for the binary search. The first part that holds exactly
// this character and glyph pair wins.
std::size_t VerticalFace::CopyOf(char32_t character, std::uint32_t glyph) const {
  for (std::size_t copy = 0; copy < parts_.size(); ++copy) {
    const CharacterMap& part = parts_[copy];
    const auto found = std::lower_bound(part.begin(), part.end(), character,
                                        [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found != part.end() && found->first == character && found->second == glyph) return copy;
  }
  return 0;
}

QRawFont VerticalFace::At(int emPixels, std::size_t copy) const {
  // An index past the end falls back to the last copy: with three parts, copy 5 gives the third
  // family. Load never makes a face with no parts.
  QFont font(families_[static_cast<qsizetype>(std::min(copy, parts_.size() - 1))]);
  font.setPixelSize(std::max(1, emPixels));
  font.setHintingPreference(QFont::PreferNoHinting);
  // NoFontMerging keeps Qt from drawing a missing glyph from another family, which would break the
  // glyph indexes.
  font.setStyleStrategy(QFont::NoFontMerging);
  return QRawFont::fromFont(font);
}

}  // namespace quillora
