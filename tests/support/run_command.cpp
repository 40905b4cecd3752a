/*
 * Starts a program with posix_spawnp and collects everything it writes to the pipe until the pipe
 * closes. It then reaps the program and turns its wait status into one exit code.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quillora::test {

CommandResult RunCommand(const std::vector<std::string>& argv, bool withErrors) {
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the child; the dup2 onto descriptor 1 (and 2) gives it a
  // copy without the flag.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {127, std::string("pipe: ") + std::strerror(errno)};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed, or read would never see end of file after the child
  // exits.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return {127, argv[0] + ": " + std::strerror(spawned)};
  }

  CommandResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by SIGKILL (signal 9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace quillora::test
