#pragma once

// The program run as a child process: the probe build of it (exit_probe.cpp),
// which plays the scenario named by its second argument.
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QProcess>

namespace quillora::test {

struct ProgramRun {
  QStringList arguments;
  std::filesystem::path workingFolder;
  std::filesystem::path program = QUILLORA_PROGRAM;
  // Runs it as nobody when this process is root, for whom permission bits
  // stop nothing.
  bool asOtherUser = false;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Sent once the window is shown and idle (the scenario "stay" waits for it),
  // or once the program has printed readyWhen.
  int signal = 0;
  std::string readyWhen = "startup_ms";
  // Runs just before the signal is sent.
  std::function<void()> beforeSignal{};
};

struct Outcome {
  int exitCode = -1;
  bool crashed = false;
  std::string output;  // standard output
  std::string errors;  // standard error
  std::string boxes;   // the lines of standard error that show a box
};

inline Outcome RunProgram(const ProgramRun& run) {
  QProcess child;
  child.setWorkingDirectory(QString::fromStdString(run.workingFolder.string()));
  child.setProcessEnvironment(run.environment);
  if (run.asOtherUser && ::geteuid() == 0) {
    child.setChildProcessModifier([] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    });
  }
  child.start(QString::fromStdString(run.program.string()), run.arguments);
  Outcome outcome;
  if (run.signal != 0) {
    while (outcome.output.find(run.readyWhen) == std::string::npos && child.waitForReadyRead(30000)) {
      outcome.output += child.readAllStandardOutput().toStdString();
    }
    EXPECT_NE(outcome.output.find(run.readyWhen), std::string::npos) << "the window did not show";
    if (run.beforeSignal) run.beforeSignal();
    ::kill(static_cast<pid_t>(child.processId()), run.signal);
  }
  EXPECT_TRUE(child.waitForFinished(30000)) << child.errorString().toStdString();
  outcome.exitCode = child.exitCode();
  outcome.crashed = child.exitStatus() != QProcess::NormalExit;
  outcome.output += child.readAllStandardOutput().toStdString();
  outcome.errors = child.readAllStandardError().toStdString();
  for (const QByteArray& line : QByteArray::fromStdString(outcome.errors).split('\n')) {
    if (line.startsWith("box ")) outcome.boxes += line.toStdString() + "\n";
  }
  return outcome;
}

}  // namespace quillora::test
