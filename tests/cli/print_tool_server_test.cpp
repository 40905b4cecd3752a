// quillora-print and a print server: a scheduler reached over TCP, whose
// class spreads the jobs of a list over its printers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora {
namespace {

// A device that keeps what every job sent it: the scheduler writes each
// job's output over the last in a file, so the device is a pipe read as
// it goes.
class DeviceTap {
 public:
  explicit DeviceTap(const std::filesystem::path& device) {
    if (mkfifo(device.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + device.string());
    // Read and write: no job's end is the pipe's end.
    fd_ = open(device.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    reader_ = std::thread([this] {
      char buffer[65536];
      while (!stop_) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        const std::lock_guard lock(mutex_);
        if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  ~DeviceTap() {
    stop_ = true;
    reader_.join();
    close(fd_);
  }

  // The pages a PostScript driver wrote, once the device has been quiet a while.
  std::size_t Pages() {
    for (std::size_t size = std::string::npos;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const std::lock_guard lock(mutex_);
      if (output_.size() == size) break;
      size = output_.size();
    }
    const std::lock_guard lock(mutex_);
    std::size_t pages = 0;
    for (std::size_t at = 0; (at = output_.find("\n%%Page:", at)) != std::string::npos; ++at) ++pages;
    return pages;
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

class PrintServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* printer : {"left", "right"}) {
      taps.emplace(printer, cups.DeviceOutput(printer));
      cups.AddDriverQueue(printer, "drv:///sample.drv/generic.ppd");
    }
    cups.AddClass("office", {"left", "right"});
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 0, 0);
    // As on a machine without a scheduler of its own.
    server = "127.0.0.1:" + std::to_string(cups.Port());
    setenv("CUPS_SERVER", server.c_str(), 1);
  }

  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return test::RunCommand(args, true);
  }

  test::PrivateCups cups{true};
  std::map<std::string, DeviceTap> taps;
  std::string settings, server;
};

// Forty names of one character each, which read back from a PDF as drawn.
const std::string kNames = "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章";

TEST_F(PrintServerTest, AClassSpreadsTheJobsOfAListOverItsPrinters) {
  const std::string list = (cups.Folder() / "list.csv").string();
  {
    std::ofstream csv(list);
    csv << "Name1,Addr1\n";
    for (std::size_t row = 0; row < 40; ++row) csv << kNames.substr(3 * row, 3) << ",北京市\n";
  }
  const auto result = Run({"--csv", list, "--per-job", "10", "-P", "office", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* line : {"job 1 of 4 (rows 2-11) printed: office-1 on office: 10 envelopes",
                           "job 4 of 4 (rows 32-41) printed: office-4 on office: 10 envelopes"}) {
    EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
  }
  const auto jobs = cups.WaitForCompletedJobs(4);
  ASSERT_EQ(jobs.size(), 4u);
  // Every envelope once, in the jobs' documents; every page on a device.
  std::multiset<std::string> names;
  for (const auto& job : jobs) {
    EXPECT_TRUE(job.completed());
    const auto pages = test::ReadPdfText(cups.SpooledDocument(job.id));
    EXPECT_EQ(pages.size(), 10u);
    for (const auto& page : pages) {
      for (const auto& word : page.words) {
        // The recipient's name is a word of its own, apart from its suffix.
        const std::size_t at = word.text.size() == 3 ? kNames.find(word.text) : std::string::npos;
        if (at != std::string::npos && at % 3 == 0) names.insert(word.text);
      }
    }
  }
  EXPECT_EQ(names.size(), 40u);
  for (std::size_t row = 0; row < 40; ++row) EXPECT_EQ(names.count(kNames.substr(3 * row, 3)), 1u) << row;
  const std::size_t left = taps.at("left").Pages(), right = taps.at("right").Pages();
  EXPECT_GT(left, 0u);
  EXPECT_GT(right, 0u);
  EXPECT_EQ(left + right, 40u);
}

TEST_F(PrintServerTest, AnIppAddressIsADestination) {
  const std::string uri = "ipp://" + server + "/printers/left";
  const auto result = Run({"-P", uri, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "left");
  EXPECT_EQ(taps.at("left").Pages(), 1u);
  EXPECT_EQ(taps.at("right").Pages(), 0u);
  // An IPP printer of its own is no print server's queue.
  const auto printer = Run({"-P", "ipp://" + server + "/ipp/print", settings});
  EXPECT_EQ(printer.exitCode, 3);
  EXPECT_NE(printer.output.find("make a queue: lpadmin -p NAME -E -v ADDRESS -m everywhere"), std::string::npos)
      << printer.output;
}

}  // namespace
}  // namespace quillora
