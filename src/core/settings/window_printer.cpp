#include "core/settings/window_printer.h"

#include "core/text/texts.h"

namespace quillora {

std::string ReadChosenPrinter(const ProfileFile& file) {
  return FromTexts(file.ReadString(kWindowSection, kPrinterKey, ""));
}

void WriteChosenPrinter(ProfileFile& file, const std::string& printer) {
  // No printer name holds "/", so it tells a missing key apart.
  if (printer.empty() && file.ReadString(kWindowSection, kPrinterKey, "/") == "/") return;
  file.WriteString(kWindowSection, kPrinterKey, ToTexts(printer));
}

}  // namespace quillora
