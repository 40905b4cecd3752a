/*
 * Runs the exit probe in a separate process and checks that it ends normally with code 0. That
 * holds both after an ordinary close and after a printing failure whose box the probe writes to
 * standard error.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int exitCode;
  QProcess::ExitStatus status;
  QString boxes;  // standard error: one line per box
};

Outcome RunProgram(const QString& scenario) {
  QTemporaryDir folder;
  QProcess program;
  // The settings path lies in a new empty folder, so the program starts without a settings file.
  program.start(QUILLORA_EXIT_PROBE, {folder.filePath("QLR0.ini"), scenario});
  EXPECT_TRUE(program.waitForFinished(20000));
  return {program.exitCode(), program.exitStatus(), QString::fromUtf8(program.readAllStandardError())};
}

TEST(ExitCode, IsZeroAfterANormalEndAndAfterAFailureShown) {
  const Outcome normal = RunProgram("close");
  EXPECT_EQ(normal.status, QProcess::NormalExit);
  EXPECT_EQ(normal.exitCode, 0);
  EXPECT_FALSE(normal.boxes.contains("box ")) << normal.boxes.toStdString();

  const Outcome failed = RunProgram("fail");
  EXPECT_EQ(failed.status, QProcess::NormalExit);
  EXPECT_EQ(failed.exitCode, 0);
  EXPECT_TRUE(failed.boxes.contains("box error|quillora_exit_probe|Printer went away.\n"))
      << failed.boxes.toStdString();
}

}  // namespace
