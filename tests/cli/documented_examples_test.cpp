// Every command that README.md and the man pages show for quillora-print,
// run as shown, in order, from a folder laid out like a fresh clone after
// its build: the examples make the files they use, and print on a private
// CUPS scheduler with the queues they name.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// The commands of README.md's indented code blocks that run quillora-print,
// with the folder they need (mkdir); the build, install and test scripts
// have tests of their own.
std::vector<std::string> ReadmeCommands() {
  std::istringstream readme(ReadFile(QUILLORA_SOURCE_DIR "/README.md"));
  std::vector<std::string> commands;
  for (std::string line; std::getline(readme, line);) {
    if (!line.starts_with("    ")) continue;
    line.erase(0, 4);
    // What a block shows of the program's own output is no command.
    if (line.starts_with("quillora-print: ")) continue;
    if (line.find("quillora-print") != std::string::npos || line.starts_with("mkdir ")) commands.push_back(line);
  }
  return commands;
}

// The commands of a man page's example blocks (.nf to .fi), roff's escapes
// undone; what a block shows of the program's output is left out.
std::vector<std::string> ManualCommands(const std::string& page, const std::string& program) {
  std::istringstream manual(ReadFile(page));
  std::vector<std::string> commands;
  bool inBlock = false;
  for (std::string line; std::getline(manual, line);) {
    if (line == ".nf" || line == ".fi") {
      inBlock = line == ".nf";
      continue;
    }
    if (!inBlock) continue;
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    if (line.starts_with(program + " ") || line == program || line.find("&& " + program) != std::string::npos) {
      commands.push_back(line);
    }
  }
  return commands;
}

// Every sample file's name and bytes.
std::string SamplesBytes() {
  std::string all;
  for (const auto& entry : fs::directory_iterator(QUILLORA_SOURCE_DIR "/data/samples")) {
    all += entry.path().filename().string() + "\n" + ReadFile(entry.path()) + "\n";
  }
  return all;
}

class DocumentedExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups.AddQueue("office");
    cups.AddQueue("desk");
    cups.SetDefault("desk");
    // The clone: its build and data, where the examples find them.
    clone = cups.Folder() / "clone";
    fs::create_directories(clone);
    fs::create_directory_symlink(QUILLORA_BINARY_DIR, clone / "build");
    fs::create_directory_symlink(QUILLORA_SOURCE_DIR "/data", clone / "data");
  }

  // The example with the names only a real machine has put to the private
  // scheduler: its print server, and the installed samples.
  std::string Localised(std::string command) const {
    command = std::regex_replace(command, std::regex("printserver:631"), "127.0.0.1:" + std::to_string(cups.Port()));
    return std::regex_replace(command, std::regex("/usr/share/doc/quillora/examples/"),
                              std::string(QUILLORA_SOURCE_DIR) + "/data/samples/");
  }

  void RunAll(const std::vector<std::string>& commands, const fs::path& folder, const std::string& path) const {
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      // The address book's examples keep their book in the scratch folder.
      const std::string shell = "cd '" + folder.string() + "' && PATH='" + path + "':\"$PATH\" && XDG_DATA_HOME='" +
                                (cups.Folder() / "data-home").string() + "' && export XDG_DATA_HOME && " +
                                Localised(command);
      const auto result = test::RunCommand({"sh", "-c", shell}, true);
      EXPECT_EQ(result.exitCode, 0) << result.output;
    }
  }

  test::PrivateCups cups{true};
  fs::path clone;
};

TEST_F(DocumentedExamplesTest, ReadmeCommandsWorkAsShown) {
  const std::vector<std::string> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 10u);
  const std::string samples = SamplesBytes();
  RunAll(commands, clone, "/nonexistent");
  EXPECT_TRUE(fs::exists(clone / "out/envelope.pdf"));
  EXPECT_TRUE(fs::exists(clone / "out/preview-dl.png"));
  EXPECT_FALSE(cups.Jobs().empty());
  // What the clone tracks is only read.
  EXPECT_EQ(SamplesBytes(), samples);
}

TEST_F(DocumentedExamplesTest, ManualCommandsWorkAsShown) {
  const fs::path folder = cups.Folder() / "work";
  fs::create_directories(folder);
  const std::string programs = std::string(QUILLORA_BINARY_DIR) + "/src/cli";
  const std::vector<std::string> commands =
      ManualCommands(QUILLORA_SOURCE_DIR "/docs/quillora-print.1", "quillora-print");
  ASSERT_GE(commands.size(), 6u);
  const std::string samples = SamplesBytes();
  RunAll(commands, folder, programs);
  EXPECT_EQ(SamplesBytes(), samples);
  EXPECT_TRUE(fs::exists(folder / "envelope.pdf"));
  EXPECT_TRUE(fs::exists(folder / "preview.png"));
}

}  // namespace
}  // namespace quillora
