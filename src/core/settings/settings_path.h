#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillora {

inline constexpr std::string_view kDefaultSettingsName = "QLR0.ini";

// Installed beside the program's folder (bin/) by `cmake --install` and the
// package, and by nothing else: an installed program keeps no settings in its
// own folder, which all users share.
inline constexpr std::string_view kInstalledMarker = "../share/quillora/installed";

// The folder of an executable's full path, through its last "/"; empty when
// the path has none.
std::string AppPathOf(std::string_view executablePath);

// The running executable's full path; empty when the system does not tell.
std::string ExecutablePath();

// What choosing the default file asks of the system; tests put their own.
struct SettingsHost {
  std::function<bool(const std::string& folder)> folderWritable;
  std::function<std::optional<std::string>(const char* name)> environment;

  static SettingsHost System();
};

// The settings path for a run; argv is the program's name and its arguments.
// The first argument, when there is one, is used unchanged. Otherwise the
// file is "quillora/QLR0.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) for an installed program, or for one
// whose folder holds no QLR0.ini and cannot be written; the "quillora"
// folder is then made when missing. Any other program (run from its build
// folder, or a copied folder) keeps the file in its own folder.
std::string ChooseIniFileName(std::string_view appPath, std::span<const std::string> argv,
                              const SettingsHost& host = SettingsHost::System());

}  // namespace quillora
