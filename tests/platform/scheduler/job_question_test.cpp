// A job's state asked off the caller's thread, from the scheduler the
// caller's thread uses: a print server named by an ipp:// destination
// lives in libcups' settings of that thread alone.
#include "platform/scheduler/job_question.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>

#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora {
namespace {

TEST(JobQuestion, AsksTheSchedulerOfTheCallersThreadAndAnswersInItsEventLoop) {
  test::PrivateCups cups(true);
  cups.AddQueue("held");
  cups.Pause("held");
  ASSERT_EQ(test::RunCommand({"lp", "-d", "held", "/etc/hostname"}, true).exitCode, 0);
  const int job = cups.Jobs().at(0).id;

  // The environment names no scheduler that answers; this thread does. The
  // scheduler's end puts both back.
  setenv("CUPS_SERVER", (cups.Folder() / "none.sock").c_str(), 1);
  cupsSetServer(("127.0.0.1:" + std::to_string(cups.Port())).c_str());

  JobQuestion question;
  std::optional<std::optional<JobOutcome>> answer;
  EXPECT_TRUE(question.Ask(job, [&](const std::optional<JobOutcome>& outcome) { answer = outcome; }));
  EXPECT_TRUE(question.Asking());
  EXPECT_FALSE(question.Ask(job, [](const std::optional<JobOutcome>&) { FAIL() << "asked twice at once"; }));
  // Only through the event loop.
  EXPECT_FALSE(answer);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_FALSE(question.Asking());
  ASSERT_TRUE(answer && *answer) << "the scheduler did not answer";
  EXPECT_EQ((*answer)->state, JobOutcome::State::kPending);

  // A scheduler that has gone: no outcome, and the next question may be asked.
  cupsSetServer((cups.Folder() / "none.sock").c_str());
  answer.reset();
  EXPECT_TRUE(question.Ask(job, [&](const std::optional<JobOutcome>& outcome) { answer = outcome; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
  EXPECT_TRUE(answer && !*answer);
}

}  // namespace
}  // namespace quillora
