#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <filesystem>
#include <system_error>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/vertical_layout.h"
#include "core/files/unique_fd.h"
#include "core/settings/settings.h"
#include "core/settings/settings_path.h"
#include "core/settings/vertical_sections.h"
#include "core/text/excerpt.h"
#include "core/text/number_conversion.h"
#include "core/text/system_reason.h"

namespace quillora {
namespace {

// Why the file cannot be read as settings, in the system's words; empty
// when it can. A FIFO is not waited on.
std::string UnreadableReason(const std::string& file) {
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return SystemReason(errno);
  if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
  if (!S_ISREG(st.st_mode)) return Utf8(QCoreApplication::translate("quillora-print", "not a regular file"));
  return {};
}

// Where the sample settings files are: beside an installed program, or in
// the source for one run from its build.
std::string SamplesFolder() {
  const std::string programFolder = AppPathOf(ExecutablePath());
  std::error_code error;
  if (programFolder.empty() || !std::filesystem::exists(programFolder + std::string(kInstalledMarker), error)) {
    return "data/samples/";
  }
  const auto folder = std::filesystem::weakly_canonical(programFolder + "../share/doc/quillora/examples", error);
  return error ? "data/samples/" : folder.string() + "/";
}

// The window starts empty without its file; a printer without one has
// nothing to print, and the message says how to make one.
std::optional<Refused> ReadSettingsFile(const std::string& file, EnvelopeFields& fields) {
  if (const std::string reason = UnreadableReason(file); !reason.empty()) {
    return Refused{Utf8(QCoreApplication::translate(
                            "quillora-print",
                            "cannot read the settings file %1: %2; make one with --size DL --write-settings %1, or "
                            "copy a sample from %3")
                            .arg(Q(Excerpt(file, kNameChars)), Q(reason), Q(SamplesFolder())))};
  }
  try {
    if (const auto stored = ReadSettings(file)) fields = stored->fields;
  } catch (const Exception& e) {
    return Refused{e.what()};
  }
  return std::nullopt;
}

std::optional<Refused> TakeSize(const std::string& name, bool postalLayout, EnvelopeFields& fields) {
  const auto size = FindEnvelopeSize(name);
  if (!size) {
    return Refused{Utf8(QCoreApplication::translate("quillora-print", "unknown envelope size %1 (%2)")
                            .arg(Q(Excerpt(name)), Q(SizeNames())))};
  }
  fields.EnvelopeLength = std::to_string(size->length);
  fields.EnvelopeWidth = std::to_string(size->width);
  (postalLayout ? PostalLayoutCommand : AutoMarginsCommand)(fields, [](const Texts&) {});
  return std::nullopt;
}

// The positions SETTINGS.ini keeps for the fields' size, with those of
// --vertical-set over them; those given must lie on the envelope too.
std::optional<Refused> TakeVerticalPositions(const Options& options, EnvelopeFields& fields) {
  std::optional<KeptVerticalPositions> kept;
  if (!options.settingsFile.empty()) kept = KeptVerticalPositionsFor(options.settingsFile, fields);
  if (kept && !kept->refusal.empty()) return Refused{FromTexts(kept->refusal)};
  if (!options.verticalSets.empty()) {
    const auto length = ParseNumber(fields.EnvelopeLength, DecimalSeparator());
    const auto width = ParseNumber(fields.EnvelopeWidth, DecimalSeparator());
    const auto automatic = AutomaticVerticalPositions(fields);
    // The layout says what is wrong with the size.
    if (!length || !width || !automatic) return std::nullopt;
    if (!kept) kept = KeptVerticalPositions{*length, *width, *automatic, {}};
    for (const auto& [key, millimetres] : options.verticalSets) kept->positions.*key->member = millimetres;
    if (const std::string off = VerticalPositionsOffEnvelope(kept->positions, *length, *width); !off.empty()) {
      return Refused{Utf8(QCoreApplication::translate("quillora-print", "--vertical-set: %1").arg(Q(off)))};
    }
  }
  fields.verticalPositions = kept;
  return std::nullopt;
}

}  // namespace

std::variant<EnvelopeFields, Refused> FieldsToPrint(const Options& options) {
  EnvelopeFields fields;
  if (!options.settingsFile.empty()) {
    if (auto refused = ReadSettingsFile(options.settingsFile, fields)) return *std::move(refused);
  }
  if (!options.size.empty()) {
    if (auto refused = TakeSize(options.size, options.postalLayout, fields)) return *std::move(refused);
  }
  for (const auto& [field, value] : options.sets) fields.*field->member = value;
  if (options.country) fields.Country1 = *options.country;
  if (options.senderCountry) fields.Country2 = *options.senderCountry;
  if (options.vertical) {
    if (auto refused = TakeVerticalPositions(options, fields)) return *std::move(refused);
  }
  return fields;
}

std::optional<Refused> WriteNewSettings(const std::string& file, const EnvelopeFields& fields) {
  std::error_code error;
  if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found) {
    return Refused{
        Utf8(QCoreApplication::translate("quillora-print", "%1 exists already; --write-settings makes a new file")
                 .arg(Q(Excerpt(file, kNameChars))))};
  }
  SaveSettings(file, fields, 0, 0);
  // Only positions given are kept, so that the automatic ones go on
  // following the character height.
  if (const auto& kept = fields.verticalPositions) {
    WriteVerticalPositions(file, kept->length, kept->width, kept->positions);
  }
  return std::nullopt;
}

}  // namespace quillora
