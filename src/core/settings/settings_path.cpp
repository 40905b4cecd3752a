/*
 * Chooses the settings file's path for a run: the first argument, else a file beside the
 * executable, else one under the user's configuration folder, which is created on the way.
 * SettingsHost carries the two system questions, folder writability and environment lookup.
 */
#include "core/settings/settings_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/settings/profile_file.h"

namespace quillora {
namespace {

// $XDG_CONFIG_HOME when set to an absolute path (a relative one is to be
// ignored), else ~/.config; without a trailing "/". Empty when neither is known.
std::string ConfigHome(const SettingsHost& host) {
  std::string folder;
  // An empty or relative XDG_CONFIG_HOME falls through to HOME.
  if (const auto xdg = host.environment("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) {
    folder = *xdg;
  } else if (const auto home = host.environment("HOME"); home && !home->empty()) {
    folder = *home + "/.config";
  }
  while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
  return folder;
}

}  // namespace

std::string AppPathOf(std::string_view executablePath) {
  const auto slash = executablePath.rfind('/');
  // Keeps the slash: "/opt/q/bin/quillora" gives "/opt/q/bin/".
  return slash == std::string_view::npos ? std::string() : std::string(executablePath.substr(0, slash + 1));
}

std::string ExecutablePath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

SettingsHost SettingsHost::System() {
  // An empty folder means the current one, just as an empty app path makes names relative to it.
  // Creating a file in a folder needs both write and search rights.
  return {
      [](const std::string& folder) { return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0; },
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      },
  };
}

std::string ChooseIniFileName(std::string_view appPath, std::span<const std::string> argv, const SettingsHost& host) {
  if (argv.size() > 1) return argv[1];
  const std::string beside = std::string(appPath) + std::string(kDefaultSettingsName);
  const bool installed = FileExists(std::string(appPath) + std::string(kInstalledMarker));
  if (!installed && (FileExists(beside) || host.folderWritable(std::string(appPath)))) return beside;
  const std::string configHome = ConfigHome(host);
  // With no configuration folder known, the file beside the program is used even when that folder
  // cannot be written.
  if (configHome.empty()) return beside;
  const std::string folder = configHome + "/quillora";
  std::error_code ignored;  // a folder that cannot be made shows at the save
  std::filesystem::create_directories(folder, ignored);
  return folder + "/" + std::string(kDefaultSettingsName);
}

}  // namespace quillora
