/*
 * Reads the settings file into StoredSettings, places the window on the known screens, and writes
 * settings back in one of two ways: whole, or, in SaveChangedSettings, key by key against what was
 * read. Each save opens the file for kUpdate, so the lock is held from its read until its one
 * Save. For each key, SaveChangedSettings weighs three things: what was read at start, what the
 * file holds now, and what the window has.
 */
#include "core/settings/settings.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "core/base/exception.h"
#include "core/settings/profile_file.h"
#include "core/settings/window_printer.h"
#include "core/settings/window_toggle.h"
#include "core/text/texts.h"

namespace quillora {
namespace {

// Wide enough that no sum of two ints overflows.
struct Span {
  std::int64_t start, size;
  std::int64_t end() const { return start + size; }
};

std::int64_t Overlap(Span a, Span b) {
  // The length both spans cover, or 0 when they are apart. For example, a {100, 300} and b {0,
  // 200} give min(400, 200) - max(100, 0) = 100.
  return std::max<std::int64_t>(0, std::min(a.end(), b.end()) - std::max(a.start, b.start));
}

// The start nearest to `window.start` that keeps the window inside `screen`,
// or the screen's start when the window is the larger.
std::int64_t Inside(Span window, Span screen) {
  // With screen {0, 1920}, a 400-wide window at 1800 gives min(1800, 1520) = 1520. A 2000-wide
  // window gives max(0, -80) = 0.
  return std::max(screen.start, std::min(window.start, screen.end() - window.size));
}

// Writes text, the value in a key's own terms, where it differs from what
// was read and from what the file holds now, or where the file lacks the key;
// parse reads the file's text in those terms, to tell whether another writer
// changed it too.
template <typename T, typename Parse>
void WriteChanged(ProfileFile& ini, std::string_view section, std::string_view key, const Texts& text, const T& value,
                  const T& read, Parse parse, std::vector<std::string>& overridden) {
  const std::optional<Texts> now = ini.Find(section, key);
  // The key is present and this side did not change it, so the file's value stands, another
  // writer's change included.
  if (now && value == read) return;
  if (now) {
    // Compared in the key's terms, not as text, so "0x10" in the file matches a written 16.
    const T held = parse(*now);
    if (held == value) return;
    // The file's value differs both from what was read and from what is written: another writer
    // changed it, and this write replaces that change.
    if (held != read) overridden.emplace_back(key);
  }
  ini.WriteString(section, key, text);
}

// A word the file does not know (written by hand, or by a later version)
// is the default one.
std::string ReadNameWord(const ProfileFile& ini) {
  const std::string word = FromTexts(ini.ReadString(kWindowSection, kNameWordKey, ""));
  // "none" stands for no word. A missing key also reads as empty, but then takes the default word
  // below.
  if (word == "none") return {};
  return !word.empty() && IsNameWord(word) ? word : std::string(kDefaultNameWord);
}

}  // namespace

std::optional<StoredSettings> ReadSettings(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  const ProfileFile ini(path);
  if (const std::string refusal = ini.Refusal(); !refusal.empty()) throw Exception(refusal);
  StoredSettings stored;
  for (const FieldKey& field : kFieldKeys) {
    stored.fields.*field.member = ini.ReadString(kSettingsSection, field.key, "");
  }
  stored.position = {ParseProfileInteger(ini.ReadString(kSettingsSection, "FormLeft", "")),
                     ParseProfileInteger(ini.ReadString(kSettingsSection, "FormTop", ""))};
  stored.windowPrinter = ReadChosenPrinter(ini);
  stored.previewShown = ReadWindowToggle(ini, kPreviewKey);
  stored.noticeLine = ReadWindowToggle(ini, kNoticeLineKey);
  stored.postalCheck = ReadWindowToggle(ini, kPostalCheckKey);
  stored.nameWord = ReadNameWord(ini);
  return stored;
}

WindowPosition PlaceWindow(const SavedPosition& saved, PixelSize window, std::span<const ScreenRect> screens) {
  if (screens.empty()) return {saved.left.value_or(0), saved.top.value_or(0)};
  const ScreenRect& primary = screens.front();
  // An 800 x 600 window on a 1920 x 1080 primary screen gives ((1920 - 800) / 2, (1080 - 600) / 3)
  // = (560, 160).
  const WindowPosition byDefault{(primary.width - window.width) / 2, (primary.height - window.height) / 3};
  if (!saved.left && !saved.top) return byDefault;
  const Span across{saved.left.value_or(byDefault.left), window.width};
  const Span down{saved.top.value_or(byDefault.top), window.height};

  const ScreenRect* best = nullptr;
  std::int64_t bestArea = 0;
  for (const ScreenRect& screen : screens) {
    // The strict > below keeps the earlier screen on a tie, so the primary screen wins ties.
    const std::int64_t area = Overlap(across, {screen.left, screen.width}) * Overlap(down, {screen.top, screen.height});
    if (area > bestArea) {
      best = &screen;
      bestArea = area;
    }
  }
  // Every overlap was zero: the window lies off every screen.
  if (!best) return byDefault;
  // Each axis is moved separately onto the chosen screen. An 800-wide window saved at 1800 on a 0
  // to 1920 screen moves to 1120.
  return {static_cast<int>(Inside(across, {best->left, best->width})),
          static_cast<int>(Inside(down, {best->top, best->height}))};
}

void SaveSettings(const std::string& path, const EnvelopeFields& fields, int left, int top,
                  const WindowChoices& window) {
  ProfileFile ini(path, ProfileFile::Purpose::kUpdate);
  for (const FieldKey& field : kFieldKeys) {
    ini.WriteString(kSettingsSection, field.key, fields.*field.member);
  }
  ini.WriteInteger(kSettingsSection, "FormLeft", left);
  ini.WriteInteger(kSettingsSection, "FormTop", top);
  // Only the choices given are written; PostalCheck and NameWord are never written here.
  if (window.printer) WriteChosenPrinter(ini, *window.printer);
  if (window.previewShown) WriteWindowToggle(ini, kPreviewKey, *window.previewShown);
  if (window.noticeLine) WriteWindowToggle(ini, kNoticeLineKey, *window.noticeLine);
  ini.Save();
}

std::vector<std::string> SaveChangedSettings(const std::string& path, const std::optional<StoredSettings>& read,
                                             const EnvelopeFields& fields, int left, int top,
                                             const std::string& windowPrinter, const WindowToggles& toggles) {
  // With no file read, the defaults stand for what was read. Any key that WriteChanged handles and
  // the file lacks is written anyway.
  const StoredSettings asRead = read.value_or(StoredSettings{});
  ProfileFile ini(path, ProfileFile::Purpose::kUpdate);
  std::vector<std::string> overridden;
  const auto same = [](const Texts& text) { return text; };
  for (const FieldKey& field : kFieldKeys) {
    const Texts& value = fields.*field.member;
    WriteChanged(ini, kSettingsSection, field.key, value, value, asRead.fields.*field.member, same, overridden);
  }
  // Positions compare as optional<int>. A read value that was missing or not a number differs from
  // any value written, so the key is written.
  for (const auto& [key, value, wasRead] :
       {std::tuple{"FormLeft", left, asRead.position.left}, std::tuple{"FormTop", top, asRead.position.top}}) {
    WriteChanged(ini, kSettingsSection, key, std::to_string(value), std::optional<int>(value), wasRead,
                 ParseProfileInteger, overridden);
  }
  // An empty choice is still weighed when the file holds the key, so clearing a printer that was
  // read gets written.
  if (!windowPrinter.empty() || ini.Find(kWindowSection, kPrinterKey)) {
    WriteChanged(ini, kWindowSection, kPrinterKey, ToTexts(windowPrinter), windowPrinter, asRead.windowPrinter,
                 FromTexts, overridden);
  }
  // A toggle has two values: one changed here cannot have been changed to
  // another one elsewhere.
  if (toggles.previewShown != asRead.previewShown) WriteWindowToggle(ini, kPreviewKey, toggles.previewShown);
  if (toggles.noticeLine != asRead.noticeLine) WriteWindowToggle(ini, kNoticeLineKey, toggles.noticeLine);
  if (toggles.postalCheck != asRead.postalCheck) WriteWindowToggle(ini, kPostalCheckKey, toggles.postalCheck);
  // The name word is compared only with what was read, not with the file now. Empty is written as
  // "none" because a missing or empty value reads as the default word.
  if (toggles.nameWord != asRead.nameWord) {
    ini.WriteString(kWindowSection, kNameWordKey, ToTexts(toggles.nameWord.empty() ? "none" : toggles.nameWord));
  }
  ini.Save();
  // Holds only keys from WriteChanged; toggles and the name word are never reported.
  return overridden;
}

}  // namespace quillora
