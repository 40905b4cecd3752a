/*
 * Checks how the settings file is chosen. AppPathOf cuts a program path after its last slash.
 * ChooseIniFileName prefers a path given as the first argument, then QLR0.ini beside the program,
 * then a quillora folder in the config folder, which it creates. SettingsHost passes in the folder
 * check and the environment, so tests can fake both.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/settings/settings_path.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// A host whose program folder is writable or not, with the given variables.
SettingsHost Host(bool writable, std::map<std::string, std::string> variables) {
  // Every folder gets the same writable answer. A variable absent from the map reads as unset,
  // while one mapped to "" is set but empty.
  return {
      [writable](const std::string&) { return writable; },
      [variables](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
      },
  };
}

TEST(SettingsPath, AppPathIsTheFolderThroughItsLastSlash) {
  EXPECT_EQ(AppPathOf("/usr/lib/quillora/quillora"), "/usr/lib/quillora/");
  EXPECT_EQ(AppPathOf("/quillora"), "/");
  EXPECT_EQ(AppPathOf("/opt/my programs/quillora"), "/opt/my programs/");
  EXPECT_EQ(AppPathOf("quillora"), "");
  // The test program is named core_tests, so its own path splits and joins back whole.
  EXPECT_EQ(AppPathOf(ExecutablePath()) + "core_tests", ExecutablePath());
}

TEST(SettingsPath, FirstArgumentIsUsedUnchanged) {
  const SettingsHost host = Host(false, {{"XDG_CONFIG_HOME", "/config"}});
  for (const std::vector<std::string>& argv : {
           std::vector<std::string>{"quillora", "/home/li si/my settings.ini"},
           std::vector<std::string>{"quillora", "/home/li si/my settings.ini", "/other.ini"},
       }) {
    // The first argument wins over every other rule and is used unchanged, even when relative. Any
    // later argument is ignored.
    EXPECT_EQ(ChooseIniFileName("/opt/q/", argv, host), "/home/li si/my settings.ini");
  }
  const std::vector<std::string> relative{"quillora", "../envelopes/a"};
  EXPECT_EQ(ChooseIniFileName("/opt/q/", relative, host), "../envelopes/a");
}

TEST(SettingsPath, DefaultFileLiesBesideTheProgramWhenItCanBeWritten) {
  const std::vector<std::string> argv{"/opt/q/quillora"};
  EXPECT_EQ(ChooseIniFileName("/opt/q/", argv, Host(true, {{"HOME", "/home/li"}})), "/opt/q/QLR0.ini");
  // With no arguments and an empty program folder, the answer is the bare file name.
  EXPECT_EQ(ChooseIniFileName("", {}, Host(true, {})), "QLR0.ini");
}

TEST(SettingsPath, InstalledProgramKeepsItsSettingsInTheConfigFolder) {
  TempFolder program, home, config;
  const std::vector<std::string> argv{"quillora"};
  const std::string appPath = program.path() + "/";

  // An unwritable program folder sends the file under XDG_CONFIG_HOME. Its trailing slash does not
  // end up doubled, and the quillora folder gets made.
  EXPECT_EQ(
      ChooseIniFileName(appPath, argv, Host(false, {{"XDG_CONFIG_HOME", config.path() + "/"}, {"HOME", home.path()}})),
      config.Path("quillora/QLR0.ini"));
  EXPECT_TRUE(std::filesystem::is_directory(config.Path("quillora")));

  for (const auto& variables :
       {std::map<std::string, std::string>{{"HOME", home.path()}},
        std::map<std::string, std::string>{{"XDG_CONFIG_HOME", ""}, {"HOME", home.path()}},
        std::map<std::string, std::string>{{"XDG_CONFIG_HOME", "relative"}, {"HOME", home.path()}}}) {
    // When XDG_CONFIG_HOME is missing, empty or relative, HOME/.config is used instead.
    EXPECT_EQ(ChooseIniFileName(appPath, argv, Host(false, variables)), home.Path(".config/quillora/QLR0.ini"));
  }
  EXPECT_TRUE(std::filesystem::is_directory(home.Path(".config/quillora")));

  EXPECT_EQ(ChooseIniFileName(appPath, argv, Host(false, {})), appPath + "QLR0.ini");  // nowhere better

  WriteFile(program.Path("QLR0.ini"), "");  // a file already there is used
  // That file wins even though HOME is known.
  EXPECT_EQ(ChooseIniFileName(appPath, argv, Host(false, {{"HOME", home.path()}})), appPath + "QLR0.ini");
}

// bin/ with share/quillora/installed beside it, as installed; the folder
// writable (root) and holding a file from before, which is not to be used.
TEST(SettingsPath, InstalledProgramNeverKeepsItsSettingsBesideItself) {
  TempFolder prefix, config, elsewhere;
  std::filesystem::create_directories(prefix.Path("bin"));
  std::filesystem::create_directories(prefix.Path("share/quillora"));
  const std::string appPath = prefix.Path("bin/");
  const std::vector<std::string> argv{"quillora"};
  const SettingsHost root = Host(true, {{"XDG_CONFIG_HOME", config.path()}});

  // Without share/quillora/installed beside bin, the program counts as a build and its writable
  // folder takes the file. Once the marker exists the config folder is used, even with an old file
  // beside the program.
  EXPECT_EQ(ChooseIniFileName(appPath, argv, root), appPath + "QLR0.ini");  // not installed: a build folder
  WriteFile(prefix.Path("share/quillora/installed"), "");
  EXPECT_EQ(ChooseIniFileName(appPath, argv, root), config.Path("quillora/QLR0.ini"));
  WriteFile(appPath + "QLR0.ini", "[Config]\nName1=root\n");
  EXPECT_EQ(ChooseIniFileName(appPath, argv, root), config.Path("quillora/QLR0.ini"));
  // A copy of the program elsewhere is not installed.
  EXPECT_EQ(ChooseIniFileName(elsewhere.path() + "/", argv, root), elsewhere.Path("QLR0.ini"));
  const std::vector<std::string> given{"quillora", "mine.ini"};
  // A first argument still wins for an installed program.
  EXPECT_EQ(ChooseIniFileName(appPath, given, root), "mine.ini");
}

TEST(SettingsPath, SystemHostAsksTheRealFolder) {
  TempFolder folder;
  const SettingsHost host = SettingsHost::System();
  // The system host checks the real folder, where a missing one counts as unwritable, and reads
  // the real environment.
  EXPECT_TRUE(host.folderWritable(folder.path() + "/"));
  EXPECT_FALSE(host.folderWritable(folder.Path("missing/")));
  EXPECT_EQ(host.environment("QUILLORA_SURELY_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace quillora
