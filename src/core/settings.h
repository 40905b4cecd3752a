#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/envelope_fields.h"

namespace quillora {

inline constexpr std::string_view kSettingsSection = "Config";

// Screen pixels, x to the right and y downwards from the primary screen's
// top-left corner.
struct WindowPosition {
  int left = 0;
  int top = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Fills fields and position from the settings file at path. When no file of
// that name exists (a folder does not count) nothing changes. A missing text
// key empties its field; a missing or unreadable FormLeft / FormTop takes the
// place that centres the window across and puts it a third down the primary
// screen. A saved place from which no part of the window would lie on any
// of screens (say a monitor since unplugged) is replaced by that default too.
// window is the window's outer size now; screens may be empty (no check).
// A file over kProfileFileLimit is not read: raises
// Exception("The settings file is larger than 16 MB and was not read: " + path),
// nothing changed; SaveSettings then refuses to replace it.
void LoadSettings(const std::string& path, EnvelopeFields& fields, WindowPosition& position,
                  PixelSize primaryScreen, PixelSize window, const std::vector<ScreenRect>& screens);

// Writes the eighteen fields, then FormLeft and FormTop, into section Config
// of the file at path, keeping everything else in it. Raises
// Exception("Unable to write to " + path), the old file then left whole.
void SaveSettings(const std::string& path, const EnvelopeFields& fields, int left, int top);

}  // namespace quillora
