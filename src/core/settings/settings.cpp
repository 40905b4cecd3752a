#include "core/settings/settings.h"

#include <algorithm>
#include <cstdint>

#include "core/base/exception.h"
#include "core/settings/profile_file.h"
#include "core/settings/window_notice.h"
#include "core/settings/window_preview.h"
#include "core/settings/window_printer.h"

namespace quillora {
namespace {

// Wide enough that no sum of two ints overflows.
struct Span {
  std::int64_t start, size;
  std::int64_t end() const { return start + size; }
};

std::int64_t Overlap(Span a, Span b) {
  return std::max<std::int64_t>(0, std::min(a.end(), b.end()) - std::max(a.start, b.start));
}

// The start nearest to `window.start` that keeps the window inside `screen`,
// or the screen's start when the window is the larger.
std::int64_t Inside(Span window, Span screen) {
  return std::max(screen.start, std::min(window.start, screen.end() - window.size));
}

}  // namespace

std::optional<StoredSettings> ReadSettings(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  const ProfileFile ini(path);
  if (ini.TooLarge()) throw Exception("The settings file is larger than 16 MB and was not read: " + path);
  StoredSettings stored;
  for (const FieldKey& field : kFieldKeys) {
    stored.fields.*field.member = ini.ReadString(kSettingsSection, field.key, "");
  }
  stored.position = {ParseProfileInteger(ini.ReadString(kSettingsSection, "FormLeft", "")),
                     ParseProfileInteger(ini.ReadString(kSettingsSection, "FormTop", ""))};
  stored.windowPrinter = ReadChosenPrinter(ini);
  stored.previewShown = ReadPreviewShown(ini);
  stored.noticeLine = ReadNoticeLinePrinted(ini);
  return stored;
}

WindowPosition PlaceWindow(const SavedPosition& saved, PixelSize window, std::span<const ScreenRect> screens) {
  if (screens.empty()) return {saved.left.value_or(0), saved.top.value_or(0)};
  const ScreenRect& primary = screens.front();
  const WindowPosition byDefault{(primary.width - window.width) / 2, (primary.height - window.height) / 3};
  if (!saved.left && !saved.top) return byDefault;
  const Span across{saved.left.value_or(byDefault.left), window.width};
  const Span down{saved.top.value_or(byDefault.top), window.height};

  const ScreenRect* best = nullptr;
  std::int64_t bestArea = 0;
  for (const ScreenRect& screen : screens) {
    const std::int64_t area = Overlap(across, {screen.left, screen.width}) * Overlap(down, {screen.top, screen.height});
    if (area > bestArea) {
      best = &screen;
      bestArea = area;
    }
  }
  if (!best) return byDefault;
  return {static_cast<int>(Inside(across, {best->left, best->width})),
          static_cast<int>(Inside(down, {best->top, best->height}))};
}

void SaveSettings(const std::string& path, const EnvelopeFields& fields, int left, int top,
                  const WindowChoices& window) {
  ProfileFile ini(path);
  for (const FieldKey& field : kFieldKeys) {
    ini.WriteString(kSettingsSection, field.key, fields.*field.member);
  }
  ini.WriteInteger(kSettingsSection, "FormLeft", left);
  ini.WriteInteger(kSettingsSection, "FormTop", top);
  if (window.printer) WriteChosenPrinter(ini, *window.printer);
  if (window.previewShown) WritePreviewShown(ini, *window.previewShown);
  if (window.noticeLine) WriteNoticeLinePrinted(ini, *window.noticeLine);
  ini.Save();
}

}  // namespace quillora
