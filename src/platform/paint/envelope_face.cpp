#include "platform/paint/envelope_face.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

#include "core/base/exception.h"
#include "fonts/name_table.h"
#include "fonts/prefixed_font_file.h"
#include "fonts/sfnt_face.h"

namespace quillora {
namespace {

constexpr char kPrivateFamily[] = "Quillora Envelope";

}  // namespace

EnvelopeFace::EnvelopeFace(InstalledFace installed, CharacterMap coverage, std::unique_ptr<PrefixedFontFile> copy,
                           QStringList families)
    : installed_(std::move(installed)),
      coverage_(std::move(coverage)),
      copy_(std::move(copy)),
      families_(std::move(families)) {}

EnvelopeFace::~EnvelopeFace() = default;

const EnvelopeFace& EnvelopeFace::Chosen() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw Exception("Fonts need the application object");
  }
  // Never destroyed: Qt's font database reads the copy until the process ends.
  static const EnvelopeFace* const chosen = Load();
  if (!chosen) throw Exception("No Simplified Chinese font is installed; install the package fonts-noto-cjk");
  return *chosen;
}

const EnvelopeFace* EnvelopeFace::Load() {
  for (InstalledFace& installed : SimplifiedChineseFaces()) {
    CharacterMap coverage;
    auto copy = PrefixedFontFile::Map(installed.file, [&](FontBytes file, std::size_t alignment) -> std::string {
      const auto face = SfntFace::Read(file, static_cast<unsigned>(installed.index));
      if (!face) return {};
      const FontBytes cmap = face->TableBytes(SfntTag("cmap"));
      coverage = ReadCharacterMap(cmap);
      if (coverage.empty()) return {};
      const std::string postscriptName = installed.postscriptName.empty() ? kPrivateFamily : installed.postscriptName;
      return face->StandalonePrefix({{SfntTag("cmap"), WriteCmap(WithoutSharedRadicals(coverage), cmap)},
                                     {SfntTag("name"), WriteNameTable(kPrivateFamily, postscriptName)}},
                                    alignment);
    });
    if (!copy) continue;
    const FontBytes bytes = copy->Bytes();
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    const QStringList registered = QFontDatabase::applicationFontFamilies(id);
    if (registered.isEmpty()) continue;
    QStringList families{registered.front(), QString::fromStdString(installed.family)};
    return new EnvelopeFace(std::move(installed), std::move(coverage), std::move(copy), std::move(families));
  }
  return nullptr;
}

bool EnvelopeFace::CanDraw(char32_t character) const {
  const auto found =
      std::lower_bound(coverage_.begin(), coverage_.end(), std::pair<char32_t, std::uint32_t>(character, 0));
  return found != coverage_.end() && found->first == character;
}

}  // namespace quillora
