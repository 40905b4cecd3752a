#include "core/settings/window_printer.h"

#include "core/settings/profile_file.h"
#include "core/text/texts.h"

namespace quillora {

std::string ReadChosenPrinter(const std::string& path) {
  const ProfileFile file(path);
  return FromTexts(file.ReadString(kWindowSection, kPrinterKey, ""));
}

void SaveChosenPrinter(const std::string& path, const std::string& printer) {
  ProfileFile file(path);
  // No printer name holds "/", so it tells a missing key apart.
  if (printer.empty() && file.ReadString(kWindowSection, kPrinterKey, "/") == "/") return;
  file.WriteString(kWindowSection, kPrinterKey, ToTexts(printer));
  file.Save();
}

}  // namespace quillora
