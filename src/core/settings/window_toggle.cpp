/*
 * Reads and writes an on-or-off choice under any key of the window section.
 */
#include "core/settings/window_toggle.h"

#include "core/settings/window_printer.h"

namespace quillora {

bool ReadWindowToggle(const ProfileFile& file, std::string_view key) {
  return file.ReadInteger(kWindowSection, key, 1) != 0;
}

void WriteWindowToggle(ProfileFile& file, std::string_view key, bool on) {
  // Find tells a missing key apart from an empty one; only a missing key is left alone.
  if (on && !file.Find(kWindowSection, key)) return;
  file.WriteInteger(kWindowSection, key, on ? 1 : 0);
}

}  // namespace quillora
