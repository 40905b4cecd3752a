// A list sent in jobs while the scheduler stops answering: whatever step of
// a job it stops at, the run ends within the time each job is given, says
// what became of the job, and names the rows left so that none prints twice.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/scheduler_relay.h"

namespace quillora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kQueue[] = "envelopes";
// One character each, a word of its own on the envelope.
const std::string kNames = "赵钱孙";
constexpr int kPatience = 3;

bool Has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// Until no job is printing and none has changed for a second.
std::vector<test::CupsJob> Settled(const test::PrivateCups& cups) {
  std::map<int, int> last;
  auto since = Clock::now();
  for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    std::map<int, int> states;
    bool printing = false;
    for (const auto& job : cups.Jobs()) {
      states[job.id] = job.state;
      printing = printing || job.state == 5;
    }
    if (states != last || printing) {
      last = states;
      since = Clock::now();
    } else if (Clock::now() - since > 1s) {
      break;
    }
  }
  return cups.Jobs();
}

// How often each name was printed: in the documents of completed jobs.
std::map<std::string, int> PrintedNames(const std::vector<test::CupsJob>& jobs, const test::PrivateCups& cups) {
  std::map<std::string, int> printed;
  for (const auto& job : jobs) {
    if (!job.completed()) continue;
    for (const auto& page : test::ReadPdfText(cups.SpooledDocument(job.id))) {
      for (const auto& word : page.words) {
        if (word.text.size() == 3 && kNames.find(word.text) % 3 == 0) ++printed[word.text];
      }
    }
  }
  return printed;
}

TEST(PrintInJobs, AStoppedSchedulerEndsTheRunInTimeAndNoRowPrintsTwice) {
  const std::string patience = std::to_string(kPatience);
  const std::string unanswered = "did not answer within " + patience + " s";
  // The stop's request as a plain string: GCC 12 at -O3 takes a table of
  // std::string members for uninitialized.
  struct At {
    int createJobsBefore;
    const char* request;
    int nth = 1;
  };
  const struct {
    const char* name;
    At at;
    int signal;
    std::string said;
    bool mayYetPrint;  // the job stopped at, its document sent whole
  } cases[] = {
      {"between jobs, at the lookup", {1, "CUPS-Get-Default"}, SIGSTOP, unanswered, false},
      {"while Qt makes the printer's device", {1, "Get-Printer-Attributes", 2}, SIGSTOP, unanswered, false},
      {"at what the printer supports", {1, "Get-Printer-Attributes", 4}, SIGSTOP, unanswered, false},
      {"at the media the printer has ready", {1, "Get-Printer-Attributes", 5}, SIGSTOP, unanswered, false},
      {"at the driver description", {1, "GET /printers/"}, SIGSTOP, unanswered, false},
      {"at the submission", {1, "Create-Job"}, SIGSTOP, unanswered, false},
      {"while the document is sent", {2, "Send-Document"}, SIGSTOP, unanswered, true},
      {"while the outcome is waited for", {2, "Get-Job-Attributes"}, SIGSTOP, unanswered, true},
      {"killed while the outcome is waited for", {2, "Get-Job-Attributes"}, SIGKILL, " went away: ", true},
      {"while the last job's outcome is waited for", {3, "Get-Job-Attributes"}, SIGSTOP, unanswered, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Job n prints row n + 1.
    const int job = c.mayYetPrint ? c.at.createJobsBefore : c.at.createJobsBefore + 1;
    const std::string row = std::to_string(job + 1);
    test::PrivateCups cups;
    cups.AddDriverQueue(kQueue, "drv:///sample.drv/generic.ppd");
    const std::string settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 0, 0);
    const std::string list = (cups.Folder() / "list.csv").string();
    {
      std::ofstream csv(list);
      csv << "Name1,Addr1\n";
      for (std::size_t row = 0; row < 3; ++row) csv << kNames.substr(3 * row, 3) << ",北京市\n";
    }
    const auto relaySocket = cups.Folder() / "relay.sock";
    std::optional<test::CommandResult> result;
    std::optional<Clock::time_point> stopped;
    Clock::time_point ended;
    std::string seen;
    {
      test::SchedulerRelay relay(relaySocket, cups.Socket(), cups.Pid(),
                                 {c.at.createJobsBefore, c.at.request, c.at.nth}, c.signal);
      result = test::RunCommand({"env", "CUPS_SERVER=" + relaySocket.string(), QUILLORA_PRINT_EXE, "--csv", list,
                                 "--per-job", "1", "--wait", patience, "-P", kQueue, settings},
                                true);
      ended = Clock::now();
      stopped = relay.Stopped();
      seen = relay.Seen();
      if (c.signal == SIGSTOP) ::kill(cups.Pid(), SIGCONT);
    }
    ASSERT_TRUE(stopped) << "requests seen:\n" << seen << result->output;
    EXPECT_EQ(result->exitCode, 3) << result->output;
    // The job's time runs from its first request; a last wait may pass it by a moment.
    EXPECT_LT(ended - *stopped, std::chrono::seconds(kPatience) + 2s) << result->output;
    EXPECT_TRUE(Has(result->output, "job 1 of 3 (rows 2-2) printed: envelopes-1")) << result->output;
    EXPECT_TRUE(Has(result->output, c.said)) << result->output;
    const std::string id = std::to_string(job);
    std::string left = "; job " + id + " of 3 (rows " + row + "-";
    if (c.mayYetPrint) {
      left = "the job envelopes-" + id + " was sent and may yet print; that is job " + id + " of 3 (rows " + row + "-" +
             row + ")" +
             (job < 3 ? "; nothing after it was sent; --rows " + std::to_string(job + 2) + "- prints what is left"
                      : ", the last");
    }
    EXPECT_TRUE(Has(result->output, left)) << result->output;
    if (!c.mayYetPrint) {
      EXPECT_TRUE(Has(result->output, "did not print, nor anything after it; --rows " + row + "- prints what is left"))
          << result->output;
    }
    if (c.signal != SIGSTOP) continue;

    // As the message says: what is left is printed once the scheduler goes on.
    Settled(cups);
    if (const std::size_t hint = result->output.find("--rows "); hint != std::string::npos) {
      const std::string rows = result->output.substr(hint + 7, result->output.find(' ', hint + 7) - hint - 7);
      const auto again =
          test::RunCommand({QUILLORA_PRINT_EXE, "--csv", list, "--rows", rows, "-P", kQueue, settings}, true);
      EXPECT_EQ(again.exitCode, 0) << again.output;
    } else {
      EXPECT_EQ(job, 3) << result->output;
    }
    const auto printed = PrintedNames(Settled(cups), cups);
    for (int other = 1; other <= 3; ++other) {
      const std::string name = kNames.substr(3 * (other - 1), 3);
      const int times = printed.contains(name) ? printed.at(name) : 0;
      // The job that may yet print may also have been cancelled as the scheduler went on.
      if (c.mayYetPrint && other == job) {
        EXPECT_LE(times, 1) << name;
      } else {
        EXPECT_EQ(times, 1) << name;
      }
    }
  }
}

}  // namespace
}  // namespace quillora
