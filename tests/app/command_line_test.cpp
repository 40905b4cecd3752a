// What the program makes of its command line and of a missing display.
#include <filesystem>
#include <set>
#include <string>

#include "app/program_run.h"
#include "app/unit1.h"
#include "core/base/build_info.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// The file names a run left in `folder`; an empty set means it wrote nothing there.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The toolkit's own options are the settings file when first, and nothing
// when later: the window keeps its caption, direction and place.
TEST(CommandLine, ToolkitOptionsAreNoOptionsOfTheProgram) {
  // Whatever comes first is taken as the settings file name, even when it looks like a toolkit
  // option: "-reverse" and "-platform" give files of those names, while the toolkit options after
  // "s.ini" leave only s.ini.
  const struct {
    QStringList arguments;
    std::set<std::string> written;
  } cases[] = {
      {{"-reverse", "s.ini"}, {"-reverse"}},
      {{"s.ini", "-qwindowtitle", "Hello"}, {"s.ini"}},
      {{"s.ini", "-qwindowgeometry", "300x200+10+10"}, {"s.ini"}},
      {{"-platform", "offscreen"}, {"-platform"}},
      {{"-style", "fusion"}, {"-style"}},
      {{"-h"}, {"-h"}},
      {{"s.ini", "--help"}, {"s.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    TempFolder folder;
    const Outcome outcome = RunProgram({c.arguments, folder.path()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_FALSE(outcome.crashed);
    // The reported caption is the program's title and the direction ltr, so neither -qwindowtitle
    // nor -reverse took effect.
    EXPECT_NE(outcome.output.find("\ncaption " + AppTitle + "\ndirection ltr\n"), std::string::npos) << outcome.output;
    EXPECT_EQ(Names(folder.path()), c.written);
    for (const std::string& name : c.written) {
      // Each written file stores the window's place as 269 and 175, so -qwindowgeometry did not
      // move it.
      EXPECT_NE(ReadFile(folder.Path(name)).find("\nFormLeft=269\nFormTop=175\n"), std::string::npos) << name;
    }
  }
}

// The settings folder stays empty, and the answer leads the output.
TEST(CommandLine, HelpAndVersionAnswerWithoutAWindow) {
  const struct {
    const char* argument;
    std::string output;
  } cases[] = {
      {"--help", "Usage: quillora [SETTINGS.ini]\n"},
      {"--version", "quillora " + std::string(kVersion) + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    TempFolder folder;
    const Outcome outcome = RunProgram({{c.argument}, folder.path()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.output.starts_with(c.output)) << outcome.output;
    // No startup timing is printed, as no window was opened.
    EXPECT_EQ(outcome.output.find("startup_ms"), std::string::npos);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_TRUE(Names(folder.path()).empty());
  }
}

TEST(CommandLine, NoDisplayIsSaidInOneLineAndEndsWithExitCodeOne) {
  const struct {
    const char* display;
    const char* platform;
    std::string message;
  } cases[] = {
      {nullptr, nullptr, "no display (DISPLAY is not set)"},
      {":97", nullptr, "no display at \":97\""},
      {nullptr, "no-such-system", "the window system \"no-such-system\" cannot be used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    ProgramRun run{{QString::fromStdString(folder.Path("QLR0.ini"))}, folder.path()};
    // All three are removed first, so the program sees only the variables each case sets back, and
    // no Wayland display can stand in for the missing one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) run.environment.remove(name);
    if (c.display) run.environment.insert("DISPLAY", c.display);
    if (c.platform) run.environment.insert("QT_QPA_PLATFORM", c.platform);
    const Outcome outcome = RunProgram(run);
    EXPECT_FALSE(outcome.crashed);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.errors, "quillora: cannot open the window: " + c.message + "\n");
    // The settings file named on the command line is not created when the window cannot open.
    EXPECT_TRUE(Names(folder.path()).empty());
  }
}

}  // namespace
}  // namespace quillora::test
