/*
 * Reads and writes the preview choice in the window section.
 */
#include "core/settings/window_preview.h"

#include "core/settings/window_printer.h"

namespace quillora {

bool ReadPreviewShown(const ProfileFile& file) { return file.ReadInteger(kWindowSection, kPreviewKey, 1) != 0; }

void WritePreviewShown(ProfileFile& file, bool shown) {
  // When shown, a key that is missing or empty is left alone.
  if (shown && file.ReadString(kWindowSection, kPreviewKey, "").empty()) return;
  file.WriteInteger(kWindowSection, kPreviewKey, shown ? 1 : 0);
}

}  // namespace quillora
