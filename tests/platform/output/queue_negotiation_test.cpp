// What the printing service settles with a queue before a job, and what it
// tells of the job afterwards.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <variant>

#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/printing/print_command.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/private_cups.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;
using Custom = test::IppEverywherePrinter::CustomSizes;

// Custom sizes from 76.2 x 127 to 215.9 x 355.6 mm.
constexpr char kPostScriptModel[] = "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd";

// Lays out the fields with kWebAddress and keeps only the EnvelopePage alternative; std::get
// throws std::bad_variant_access if the layout yields anything else.
EnvelopePage Page(EnvelopeFields fields = test::StandardEnvelope()) {
  return std::get<EnvelopePage>(LayOutEnvelope(fields, kWebAddress));
}

EnvelopePage C4Page() {
  // Starts from the standard envelope but resizes it to 324 x 229 mm, then lets AutoMarginsCommand
  // recompute the margins before layout, discarding its prompts.
  EnvelopeFields fields = test::StandardEnvelope();
  fields.EnvelopeLength = "324";
  fields.EnvelopeWidth = "229";
  AutoMarginsCommand(fields, [](const Texts&) {});
  return Page(fields);
}

// Each test gets its own PrivateCups scheduler. TearDown clears the printer factory in case an
// assertion leaves a test before Print resets it.
class QueueTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterFactory(nullptr); }

  // Prints page on queue; the failure's message, empty when it printed.
  std::string Print(const std::string& queue, const EnvelopePage& page = Page(), std::chrono::milliseconds wait = 30s) {
    // The options and the follow-up are captured by value into the factory. Their callbacks
    // capture this, so warnings and submitted build up on the fixture across calls.
    QtPrinterOptions options;
    options.destination = queue;
    JobFollowUp followUp;
    followUp.jobName = "quillora: 1 envelope";
    followUp.wait = wait;
    followUp.warning = [this](const std::string& warning) { warnings.push_back(warning); };
    // Records each handed-over job as "printer-job", for example "claims-7"; the failure test
    // matches this form inside the job's error message.
    followUp.submitted = [this](const std::string& printer, int job) {
      submitted.push_back(printer + "-" + std::to_string(job));
    };
    SetPrinterFactory([options, followUp] { return std::make_unique<QtPrinter>(options, followUp); });
    std::string failure;
    // Only Exception is turned into a returned message; any other exception type propagates and
    // fails the test.
    try {
      PrintEnvelopes({page});
    } catch (const Exception& e) {
      failure = e.what();
    }
    // Resets the factory so no later code reuses a printer bound to this queue.
    SetPrinterFactory(nullptr);
    return failure;
  }

  test::PrivateCups cups;
  std::vector<std::string> warnings;
  std::vector<std::string> submitted;
};

TEST_F(QueueTest, TheSheetIsAskedForAsThePrinterKnowsIt) {
  // The IPP printer names a 120 x 220 mm size and offers no custom sizes. That queue should be
  // asked for the size the scheduler reports, while the driver queue gets a Custom size.
  test::IppEverywherePrinter named(cups.Folder() / "named", {"iso_a4_210x297mm", "om_envelope-sheet_120x220mm"},
                                   Custom::none);
  cups.AddEverywhereQueue("named", named.Uri());
  cups.AddDriverQueue("custom", kPostScriptModel);
  const struct {
    const char* queue;
    const char* media;
  } cases[] = {
      // The scheduler's name for the printer's own size.
      {"named", "custom_120x220mm_120x220mm"},
      {"custom", "Custom.120x220mm"},
  };
  // Each case adds one job, so jobs.back() is the job this case just printed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    EXPECT_EQ(Print(c.queue), "");
    const auto jobs = cups.Jobs();
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back().queue, c.queue);
    EXPECT_EQ(jobs.back().Attribute("media"), c.media);
    EXPECT_EQ(jobs.back().Attribute("job-name"), "quillora: 1 envelope");
    EXPECT_TRUE(jobs.back().completed());
  }
  // One submission for each of the two successful prints, and no warnings from either.
  EXPECT_EQ(submitted.size(), 2u);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(QueueTest, ASheetThePrinterCannotTakeIsRefusedBeforeAnythingIsSent) {
  // Neither size holds the 120 x 220 mm sheet: one is too narrow, one too short.
  test::IppEverywherePrinter fixed(cups.Folder() / "fixed", {"iso_a5_148x210mm", "iso_dl_110x220mm"}, Custom::none);
  cups.AddEverywhereQueue("ipp-fixed", fixed.Uri());
  cups.AddDriverQueue("narrow", kPostScriptModel);
  const struct {
    const char* queue;
    EnvelopePage page;
    const char* supports;
  } cases[] = {
      {"ipp-fixed", Page(), "iso_dl_110x220mm (110 x 220 mm), iso_a5_148x210mm (148 x 210 mm) and no custom sizes"},
      {"narrow", C4Page(), "custom sizes from 76.2 x 127 mm to 215.9 x 355.6 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    const std::string failure = Print(c.queue, c.page);
    EXPECT_NE(failure.find("\"" + std::string(c.queue) + "\""), std::string::npos) << failure;
    // A paperWidth of 1200 identifies the standard envelope from Page(); the other case is the C4
    // page.
    const std::string sheet = c.page.paperWidth == 1200 ? "120 x 220 mm" : "239 x 324 mm";
    EXPECT_NE(failure.find("a sheet of " + sheet), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.supports), std::string::npos) << failure;
  }
  // Refusal happens before submission, so the scheduler holds no job and the submitted callback
  // never ran.
  EXPECT_TRUE(cups.Jobs().empty());
  EXPECT_TRUE(submitted.empty());
}

TEST_F(QueueTest, AJobThatIsNotPrintedFailsWithTheSchedulersReason) {
  test::IppEverywherePrinter claims(cups.Folder() / "claims", {"iso_a4_210x297mm"}, Custom::claimed);
  cups.AddEverywhereQueue("claims", claims.Uri());
  // abort-job turns a device failure into a cancelled job rather than a stopped queue.
  cups.SetQueueOption("claims", "printer-error-policy=abort-job");
  cups.AddDriverQueue("broken", kPostScriptModel);
  // The device cannot be written.
  std::filesystem::create_directory(cups.DeviceOutput("broken"));
  const struct {
    const char* queue;
    const char* outcome;
  } cases[] = {
      {"claims", "was not printed: cancelled ("},
      {"broken", "was not printed: stopped ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    submitted.clear();
    const std::string failure = Print(c.queue);
    // The job was handed over exactly once before it failed, so the failure message can name that
    // job.
    ASSERT_EQ(submitted.size(), 1u) << failure;
    EXPECT_EQ(failure.rfind("The job " + submitted[0] + " " + c.outcome, 0), 0u) << failure;
    const auto jobs = cups.Jobs();
    ASSERT_FALSE(jobs.empty());
    EXPECT_FALSE(jobs.back().completed());
  }
}

TEST_F(QueueTest, APausedOrRejectingQueueIsToldOf) {
  cups.AddQueue("paused");
  cups.Pause("paused");
  cups.AddQueue("rejecting");
  cups.SetAccepting("rejecting", false);

  // The paused queue keeps the job; nobody waits for it.
  EXPECT_EQ(Print("paused", Page(), 60s), "");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "the printer \"paused\" is paused; its jobs wait until it is resumed");
  ASSERT_EQ(cups.Jobs().size(), 1u);
  EXPECT_EQ(cups.Jobs()[0].state, IPP_JSTATE_PENDING);

  warnings.clear();
  // A rejecting queue fails at submission; the count stays at 1, the paused queue's pending job.
  EXPECT_EQ(Print("rejecting").rfind("The printer did not accept the job", 0), 0u);
  EXPECT_EQ(warnings, std::vector<std::string>{"the printer \"rejecting\" is rejecting jobs"});
  EXPECT_EQ(cups.Jobs().size(), 1u);
}

TEST_F(QueueTest, TextsInThePrintersMarginsAreNamed) {
  cups.AddDriverQueue("margins", kPostScriptModel);
  EnvelopeFields fields = test::StandardEnvelope();
  // The page's top lies along the sheet's left edge, whose margin the
  // description gives for its custom sizes (*HWMargins).
  fields.Addr1Up = "2";
  EXPECT_EQ(Print("margins", Page(fields)), "");
  ASSERT_EQ(warnings.size(), 1u) << warnings.front();
  EXPECT_EQ(warnings[0],
            "\"北京市海淀区中关村大街1号\" at 14 x 2 mm starts inside the printer's unprintable top margin of 5.6 mm");
}

TEST_F(QueueTest, AnUnreachableSchedulerIsNotAMissingPrinter) {
  const std::string server = std::getenv("CUPS_SERVER");
  // Points the scheduler address at a socket that does not exist. cupsSetServer(nullptr) makes
  // libcups read CUPS_SERVER again, both here and after it is restored.
  setenv("CUPS_SERVER", (cups.Folder() / "nobody.sock").c_str(), 1);
  cupsSetServer(nullptr);
  // An empty destination makes the service look up the default queue, which first needs the
  // scheduler.
  const std::string failure = Print("");
  setenv("CUPS_SERVER", server.c_str(), 1);
  cupsSetServer(nullptr);
  EXPECT_EQ(failure.rfind("The print scheduler cannot be reached", 0), 0u) << failure;
}

}  // namespace
}  // namespace quillora
