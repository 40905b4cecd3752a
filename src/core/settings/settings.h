#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/name_word.h"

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

// FormLeft and FormTop as the file holds them: each is missing when its key
// is absent or not a whole number.
struct SavedPosition {
  std::optional<int> left;
  std::optional<int> top;
  bool operator==(const SavedPosition&) const = default;
};

// What a settings file holds.
struct StoredSettings {
  EnvelopeFields fields;
  SavedPosition position;
  std::string windowPrinter;  // [Window] Printer, UTF-8; empty for none
  bool previewShown = true;   // [Window] Preview
  bool noticeLine = true;     // [Window] NoticeLine: the window prints it
  bool postalCheck = true;    // [Window] PostalCheck: the envelope is held against the post office's needs
  // [Window] NameWord: the word after the recipient's name (UTF-8, one of
  // kNameWords; "none" in the file for no word).
  std::string nameWord{kDefaultNameWord};
  bool operator==(const StoredSettings&) const = default;
};

// The settings file at path; nullopt when no file of that name exists (a
// folder does not count). A missing text key reads as the empty text. A file
// that ProfileFile refuses (over kProfileFileLimit, UTF-16, CR line ends) is
// not read: raises Exception(its Refusal()), naming it; SaveSettings then
// refuses to replace it.
std::optional<StoredSettings> ReadSettings(const std::string& path);

// Where a window of the given outer size goes for a saved position.
// screens are the screens' usable areas, the primary one first. A missing
// coordinate takes the default place: centred across the primary screen and
// a third of the way down; with both missing the window goes there as it
// is, even where it does not fit. A window that would lie partly off screen is
// moved the shortest way onto the screen it overlaps most (its top-left
// corner kept on it when the window is larger than the screen); one that
// would lie wholly off every screen takes the default place. With no screens
// known the saved position is kept as it is.
WindowPosition PlaceWindow(const SavedPosition& saved, PixelSize window, std::span<const ScreenRect> screens);

// The window's own choices beside the printer, as ReadSettings gives them.
struct WindowToggles {
  bool previewShown = true;
  bool noticeLine = true;
  bool postalCheck = true;
  std::string nameWord{kDefaultNameWord};
};

// The window's choices kept in section Window; only those given are written.
struct WindowChoices {
  std::optional<std::string> printer = std::nullopt;
  std::optional<bool> previewShown = std::nullopt;
  std::optional<bool> noticeLine = std::nullopt;
};

// Writes the eighteen fields, then FormLeft and FormTop, into section Config
// of the file at path, keeping everything else in it; the window's own
// choices that are given, too, in the same write. Raises Exception("Unable to write to " + path), the old file then
// left whole.
void SaveSettings(const std::string& path, const EnvelopeFields& fields, int left, int top,
                  const WindowChoices& window = {});

// A window's save at exit over the file as it is then, given what
// ReadSettings gave it at start (nullopt when there was no file): a key
// whose value is still as read keeps what the file holds now, another
// writer's change included; a changed key, and a key the file lacks, is
// written (an empty printer choice adds no key). Returns the keys that
// another writer had changed as well, to another value, and that this save
// replaced. Raises as SaveSettings does.
std::vector<std::string> SaveChangedSettings(const std::string& path, const std::optional<StoredSettings>& read,
                                             const EnvelopeFields& fields, int left, int top,
                                             const std::string& windowPrinter, const WindowToggles& toggles = {});

}  // namespace quillora
