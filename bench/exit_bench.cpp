// The time the window takes to end, from its close to the end of its
// process, on a private CUPS queue with a driver description: without a
// job, once a job has been followed to completion, and while a job is still
// followed; the preview is open in each. Then the scheduler stopped while
// the window runs, and the session ending. Runs the exit probe RUNS times
// per case, on the generic PostScript description or on MODEL. Targets: the
// slowest run under 500 ms, under 1500 ms with the scheduler stopped. Run by
// exit_bench.sh, under Xvfb; not a test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_common.h"
#include "support/private_cups.h"

namespace {

double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The probe's "closing_at_ms" line; -1 without one.
double ClosingAt(const std::filesystem::path& log) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("closing_at_ms ", 0) == 0) return std::stod(line.substr(14));
  }
  return -1;
}

bool Said(const std::filesystem::path& log, const std::string& start) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: exit_bench PROBE [RUNS [MODEL]]\n");
    return 2;
  }
  const std::string probe = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  quillora::test::PrivateCups cups;
  cups.AddDriverQueue("envelopes", argc > 3 ? argv[3] : "drv:///sample.drv/generic.ppd");
  cups.SetDefault("envelopes");
  const std::filesystem::path folder = cups.Folder();
  bool missed = false;
  for (const char* scenario : {"close", "print", "printing"}) {
    std::vector<double> took;
    for (int run = 0; run < runs; ++run) {
      const std::filesystem::path settings = folder / "QLR0.ini";
      std::filesystem::remove(settings);
      const std::filesystem::path log = folder / "probe.log";
      const pid_t pid = quillora::bench::Spawn({probe, settings.string(), scenario}, log);
      const int status = quillora::bench::Wait(pid, nullptr);
      const double ended = MonotonicMs();
      const double closing = ClosingAt(log);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || closing < 0) {
        std::fprintf(stderr, "%s: the probe failed (status %d); see %s\n", scenario, status, log.c_str());
        return 1;
      }
      took.push_back(ended - closing);
    }
    std::sort(took.begin(), took.end());
    std::printf("%-9s close to exit: median %.0f ms, fastest %.0f ms, slowest %.0f ms (%d runs; target under 500 ms)\n",
                scenario, took[took.size() / 2], took.front(), took.back(), runs);
    missed = missed || took.back() >= 500;
  }
  // The scheduler stopped while the window runs, then the session ends.
  std::vector<double> took;
  for (int run = 0; run < runs; ++run) {
    const std::filesystem::path log = folder / "probe.log";
    const pid_t pid = quillora::bench::Spawn({probe, (folder / "QLR0.ini").string(), "stay"}, log);
    while (!Said(log, "ok_button")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(cups.Pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double ending = MonotonicMs();
    ::kill(pid, SIGTERM);
    quillora::bench::Wait(pid, nullptr);
    took.push_back(MonotonicMs() - ending);
    ::kill(cups.Pid(), SIGCONT);
  }
  std::sort(took.begin(), took.end());
  std::printf(
      "stopped scheduler, session end to exit: median %.0f ms, slowest %.0f ms (%d runs; target under 1500 ms)\n",
      took[took.size() / 2], took.back(), runs);
  missed = missed || took.back() >= 1500;
  return missed ? 1 : 0;
}
