#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillora {

inline constexpr std::string_view kDefaultSettingsName = "QLR0.ini";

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
// file lies in the program's folder, unless that holds none and cannot be
// written (an installed program): then it is "quillora/QLR0.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), and the
// "quillora" folder is made when missing.
std::string ChooseIniFileName(std::string_view appPath, std::span<const std::string> argv,
                              const SettingsHost& host = SettingsHost::System());

}  // namespace quillora
