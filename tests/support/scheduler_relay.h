#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillora::test {

// Where to stop the scheduler: at the nth request of a kind ("Create-Job",
// "Send-Document", "GET /printers/") seen after so many Create-Job
// requests, before the scheduler gets it.
struct StopPoint {
  int createJobsBefore = 0;
  std::string request;
  int nth = 1;
};

// A socket that passes a program's requests on to a scheduler's socket and
// its answers back, and sends the scheduler a signal (SIGSTOP, SIGKILL) at
// a request of the program's: a scheduler stopped at exactly that step.
// Requests are told apart by the IPP operation each begins with, and by
// their HTTP request line where they are plain GETs.
class SchedulerRelay {
 public:
  using Clock = std::chrono::steady_clock;

  SchedulerRelay(const std::filesystem::path& socket, const std::filesystem::path& upstream, pid_t scheduler,
                 StopPoint at, int signal);
  ~SchedulerRelay();
  SchedulerRelay(const SchedulerRelay&) = delete;
  SchedulerRelay& operator=(const SchedulerRelay&) = delete;

  // When the signal was sent; nothing while it was not.
  std::optional<Clock::time_point> Stopped() const;
  // The requests seen, in order, for a failure's message.
  std::string Seen() const;

 private:
  struct Connection;
  void Serve();
  void Look(Connection& connection, const char* data, std::size_t size);

  const std::filesystem::path socket_, upstream_;
  const pid_t scheduler_;
  const StopPoint at_;
  const int signal_;
  int listener_ = -1;
  int createJobs_ = 0, matches_ = 0;
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> stopped_;
  std::vector<std::string> seen_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace quillora::test
