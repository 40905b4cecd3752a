/*
 * Loads and saves the main window's text fields and its position in section kSettingsSection of
 * the settings file. LoadSettings reads each field through kFieldKeys, then picks a window
 * position, falling back to a computed default when the saved one would overlap none of the given
 * screens. SaveSettings writes the same keys back and saves them in one step.
 */
#include "core/settings.h"

#include <algorithm>
#include <cstdint>

#include "core/exception.h"
#include "core/profile_file.h"

namespace quillora {
namespace {

// Gives true only when the two rectangles share at least one pixel on both axes. The sums are done
// in 64 bits so that left + width cannot overflow int. A window that merely touches an edge, say
// screen 0..1920 and window left 1920, gives 1920 < 1920, which is false.
bool Overlaps(const ScreenRect& screen, WindowPosition position, PixelSize window) {
  const auto across = [](std::int64_t a, std::int64_t aSize, std::int64_t b, std::int64_t bSize) {
    return std::max(a, b) < std::min(a + aSize, b + bSize);
  };
  return across(screen.left, screen.width, position.left, window.width) &&
         across(screen.top, screen.height, position.top, window.height);
}

}  // namespace

void LoadSettings(const std::string& path, EnvelopeFields& fields, WindowPosition& position,
                  PixelSize primaryScreen, PixelSize window, const std::vector<ScreenRect>& screens) {
  if (!FileExists(path)) return;
  const ProfileFile ini(path);
  if (ini.TooLarge()) throw Exception("The settings file is larger than 16 MB and was not read: " + path);
  for (const auto& [key, member] : kFieldKeys) {
    fields.*member = ini.ReadString(kSettingsSection, key, "");
  }
  // Centred across and a third of the way down: a 1920x1080 screen with an 800x600 window gives
  // (560, 160).
  const WindowPosition byDefault{(primaryScreen.width - window.width) / 2, (primaryScreen.height - window.height) / 3};
  const WindowPosition saved{ini.ReadInteger(kSettingsSection, "FormLeft", byDefault.left),
                             ini.ReadInteger(kSettingsSection, "FormTop", byDefault.top)};
  const bool visible = screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const ScreenRect& screen) {
                         return Overlaps(screen, saved, window);
                       });
  position = visible ? saved : byDefault;
}

// Every field is written even when empty, so a cleared field reads back empty rather than keeping
// its old text.
void SaveSettings(const std::string& path, const EnvelopeFields& fields, int left, int top) {
  ProfileFile ini(path);
  for (const auto& [key, member] : kFieldKeys) {
    ini.WriteString(kSettingsSection, key, fields.*member);
  }
  ini.WriteInteger(kSettingsSection, "FormLeft", left);
  ini.WriteInteger(kSettingsSection, "FormTop", top);
  ini.Save();
}

}  // namespace quillora
