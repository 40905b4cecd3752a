/*
 * Reads and writes the notice-line choice in the window section.
 */
#include "core/settings/window_notice.h"

#include "core/settings/window_printer.h"

namespace quillora {

bool ReadNoticeLinePrinted(const ProfileFile& file) {
  return ParseProfileInteger(file.ReadString(kWindowSection, kNoticeLineKey, "")).value_or(1) != 0;
}

void WriteNoticeLinePrinted(ProfileFile& file, bool printed) {
  // The "/" default tells a missing key apart from an empty value; only a missing key is left
  // alone when printed.
  if (printed && file.ReadString(kWindowSection, kNoticeLineKey, "/") == "/") return;
  file.WriteInteger(kWindowSection, kNoticeLineKey, printed ? 1 : 0);
}

}  // namespace quillora
