#include "platform/paint/vertical_face.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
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

const std::string kVerticalFamily = "Quillora Envelope Vertical";

// As the envelope face splits its map.
constexpr std::size_t kMostCopies = 8;

}  // namespace

VerticalFace::VerticalFace(CharacterMap map, CharacterMap forms, std::unique_ptr<VerticalMetrics> metrics,
                           std::unique_ptr<PrefixedFontFile> copy, QString family)
    : map_(std::move(map)),
      forms_(std::move(forms)),
      metrics_(std::move(metrics)),
      copy_(std::move(copy)),
      family_(std::move(family)) {}

VerticalFace::~VerticalFace() = default;

const VerticalFace& VerticalFace::Chosen() {
  const InstalledFace& installed = EnvelopeFace::Chosen().Installed();
  // Never destroyed: Qt's font database reads the copy until the process ends.
  static const VerticalFace* const face = Load();
  if (!face) {
    throw Exception(Message("The font %1 cannot be set top to bottom", {installed.file}));
  }
  return *face;
}

const VerticalFace* VerticalFace::Load() {
  const InstalledFace& installed = EnvelopeFace::Chosen().Installed();
  const auto index = static_cast<unsigned>(installed.index);
  auto metrics = VerticalMetrics::Open(installed.file, index);
  if (!metrics) return nullptr;
  CharacterMap first, forms;
  auto copy = PrefixedFontFile::Map(installed.file, [&](FontBytes file, std::size_t alignment) -> std::string {
    const auto face = SfntFace::Read(file, index);
    if (!face) return {};
    auto parts = SplitSharedGlyphs(ReadCharacterMap(file, index), kMostCopies);
    if (parts.empty()) return {};
    first = std::move(parts.front());
    forms = VerticalForms(first, *metrics);
    std::map<std::uint32_t, std::string> tables{
        {SfntTag("cmap"), WriteCmap(WithVerticalForms(first, forms), face->TableBytes(SfntTag("cmap")))},
        {SfntTag("name"), WriteNameTable(kVerticalFamily, "QuilloraEnvelopeVertical")}};
    if (!face->TableBytes(SfntTag("GSUB")).empty()) tables[SfntTag("GSUB")] = WriteEmptySubstitutionTable();
    return face->StandalonePrefix(tables, alignment);
  });
  if (!copy) return nullptr;
  const FontBytes bytes = copy->Bytes();
  const int id = QFontDatabase::addApplicationFontFromData(
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  const QStringList registered = QFontDatabase::applicationFontFamilies(id);
  if (registered.isEmpty()) return nullptr;
  return new VerticalFace(std::move(first), std::move(forms), std::move(metrics), std::move(copy), registered.front());
}

QRawFont VerticalFace::At(int emPixels) const {
  QFont font(family_);
  font.setPixelSize(std::max(1, emPixels));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  return QRawFont::fromFont(font);
}

}  // namespace quillora
