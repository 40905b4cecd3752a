// The session ending the program: it ends as if closed, saving its settings.
#include <signal.h>

#include <string>

#include "app/program_run.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

TEST(SessionEnd, SignalsEndTheProgramTheUsualWay) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    TempFolder folder;
    const std::string path = folder.Path("QLR0.ini");
    WriteFile(path, "[Config]\nName1=kept\nFormLeft=100\nFormTop=50\n");
    ProgramRun run{{QString::fromStdString(path), "stay"}, folder.path()};
    run.signal = signal;
    const Outcome outcome = RunProgram(run);
    EXPECT_FALSE(outcome.crashed);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.boxes, "");
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find("Name1=kept\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nFormLeft=100\nFormTop=50\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nPostcode2Up=\n"), std::string::npos) << saved;  // written at the end
  }
}

}  // namespace
}  // namespace quillora::test
