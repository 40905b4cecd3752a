#include <QCoreApplication>
#include <filesystem>
#include <fstream>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "core/settings/settings.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

// The window starts empty without its file; a printer without one has
// nothing to print.
std::optional<Refused> ReadSettingsFile(const std::string& file, EnvelopeFields& fields) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) || !std::ifstream(file)) {
    return Refused{Utf8(QCoreApplication::translate("quillora-print", "cannot read the settings file %1")
                            .arg(Q(Excerpt(file, kNameChars))))};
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
  return std::nullopt;
}

}  // namespace quillora
