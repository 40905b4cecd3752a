/*
 * Checks PrintCommand, which validates envelope fields, lays them out and prints one page,
 * reporting refusals through a prompt sink. It also checks PrintEnvelopes, which prints already
 * laid-out pages as a single job, reports progress, and returns a message when a printer's
 * calibration would push text off the sheet. PrintedArea, the area the job is told the first
 * page's texts start in, is checked too. Every test runs against a recorder, so jobs, pages and
 * aborts can be counted afterwards.
 */
#include <gtest/gtest.h>

#include "core/printing/my_printer.h"
#include "core/printing/print_command.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"

namespace quillora {
namespace {

using test::RecordingPrinterScope;
using test::StandardEnvelope;

struct Prompts {
  std::vector<std::string> shown;  // UTF-8
  // The sink turns each prompt from Texts into UTF-8, so the cases can compare plain strings.
  PromptSink sink() {
    return [this](const Texts& text) { shown.push_back(FromTexts(text)); };
  }
};

TEST(PrintCommand, PrintsOneLandscapePage) {
  RecordingPrinterScope scope;
  Prompts prompts;
  PrintCommand(StandardEnvelope(), prompts.sink());
  EXPECT_TRUE(prompts.shown.empty());
  ASSERT_EQ(scope->jobs.size(), 1u);
  const auto& job = scope->jobs[0];
  EXPECT_TRUE(job.ended);
  EXPECT_EQ(job.mode.dmOrientation, 2);
  EXPECT_EQ(job.mode.dmPaperSize, 256);
  EXPECT_EQ(job.mode.dmPaperLength, 2200);
  EXPECT_EQ(job.mode.dmPaperWidth, 1200);
  EXPECT_EQ(job.mode.dmCopies, 1);
  ASSERT_EQ(job.pages.size(), 1u);
  const auto& texts = job.pages[0];
  ASSERT_EQ(texts.size(), 12u);
  // The first text, "1" at 14 x 12 mm, lands on the pixels the drawing test gives that point at
  // 600 pixels per inch with physical offsets of 100 and 90.
  EXPECT_EQ(texts[0], (test::RecordingPrinter::Text{230, 193, -118, "1"}));
  EXPECT_EQ(texts[10].height, -82);  // the notice line
  EXPECT_EQ(texts[11].height, -118);
  EXPECT_EQ(texts[11].text, "200120");
  EXPECT_FALSE(scope->Printing());
}

TEST(PrintCommand, RefusalsLeaveNoJob) {
  const struct {
    void (*change)(EnvelopeFields&);
    const char* prompt;
  } cases[] = {
      {[](EnvelopeFields& f) { f.Addr1 = ""; }, "收信人地址不能为空白！"},
      {[](EnvelopeFields& f) { f.Postcode2Up = " "; }, "信封格式有误"},
      {[](EnvelopeFields& f) { f.EnvelopeLength = "0"; }, "信封格式有误"},
  };
  // Each case breaks one field of a good envelope. It must produce exactly one prompt, and the
  // recorder must never even be created.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    RecordingPrinterScope scope;
    Prompts prompts;
    EnvelopeFields f = StandardEnvelope();
    c.change(f);
    PrintCommand(f, prompts.sink());
    EXPECT_EQ(prompts.shown, std::vector<std::string>{c.prompt});
    EXPECT_FALSE(scope.created());
  }
}

// The window's test page, as quillora-print's, needs the size and the
// positions only: no address, no texts drawn; bad geometry still refused.
TEST(PrintCommand, TheTestPageNeedsNoAddress) {
  EnvelopeFields f = StandardEnvelope();
  for (Texts EnvelopeFields::*text : {&EnvelopeFields::Name1, &EnvelopeFields::Addr1, &EnvelopeFields::Postcode1,
                                      &EnvelopeFields::Name2, &EnvelopeFields::Addr2, &EnvelopeFields::Postcode2}) {
    f.*text = "";
  }
  {
    RecordingPrinterScope scope;
    Prompts prompts;
    // The empty calibration lookup goes before the options that ask for a test page.
    PrintCommand(f, prompts.sink(), {}, {.testPage = true});
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(scope->jobs.size(), 1u);
    EXPECT_EQ(scope->jobs[0].mode.dmPaperLength, 2200);
    ASSERT_EQ(scope->jobs[0].pages.size(), 1u);
    // The page is still made at the envelope's paper size, but nothing is drawn on it.
    EXPECT_TRUE(scope->jobs[0].pages[0].empty());
  }
  f.EnvelopeLength = "0";
  RecordingPrinterScope scope;
  Prompts prompts;
  PrintCommand(f, prompts.sink(), {}, {.testPage = true});
  EXPECT_EQ(prompts.shown, std::vector<std::string>{"信封格式有误"});
  EXPECT_FALSE(scope.created());
}

// Three texts get through before the fourth throws. The exception reaches the caller, and the job
// is aborted rather than left open, so the next PrintCommand on the same recorder opens and ends a
// second job.
TEST(PrintCommand, FailureMidJobAbortsItAndTheNextPrintWorks) {
  RecordingPrinterScope scope;
  scope->failTextOutAfter = 3;
  Prompts prompts;
  EXPECT_THROW(PrintCommand(StandardEnvelope(), prompts.sink()), Exception);
  ASSERT_EQ(scope->jobs.size(), 1u);
  EXPECT_TRUE(scope->jobs[0].aborted);
  EXPECT_FALSE(scope->Printing());

  PrintCommand(StandardEnvelope(), prompts.sink());
  ASSERT_EQ(scope->jobs.size(), 2u);
  EXPECT_TRUE(scope->jobs[1].ended);
}

// Another wrapper's job is open, so PrintCommand throws, and that job is neither ended nor
// aborted.
TEST(PrintCommand, SecondPrintDuringAnOpenJobLeavesThatJobAlone) {
  RecordingPrinterScope scope;
  TMyPrinter other;
  other.BeginPrint();
  Prompts prompts;
  try {
    PrintCommand(StandardEnvelope(), prompts.sink());
    FAIL() << "printed while a job was open";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Printing in progress");
  }
  ASSERT_EQ(scope->jobs.size(), 1u);
  EXPECT_TRUE(scope->Printing());
  EXPECT_FALSE(scope->jobs[0].aborted);
  // Its five members were written before the re-selection failed.
  EXPECT_EQ(scope->mode.dmPaperLength, 2200);
}

TEST(PrintEnvelopes, OneJobWithAPageEachAbortedWhole) {
  // The page is laid out once and printed several times below.
  const auto page = std::get<EnvelopePage>(LayOutEnvelope(StandardEnvelope(), "w"));
  RecordingPrinterScope scope;
  std::vector<std::size_t> progress;
  PrintEnvelopes({page, page, page}, [&](std::size_t done) { progress.push_back(done); });
  ASSERT_EQ(scope->jobs.size(), 1u);
  EXPECT_EQ(scope->jobs[0].pages.size(), 3u);
  EXPECT_EQ(scope->jobs[0].pages[2], scope->jobs[0].pages[0]);
  // Progress is reported after each page with the count of pages done so far.
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3}));

  // Without a progress callback every envelope still gets a page of its own.
  PrintEnvelopes({page, page});
  ASSERT_EQ(scope->jobs.size(), 2u);
  EXPECT_EQ(scope->jobs[1].pages.size(), 2u);

  scope->failTextOutAfter = 15;  // on the second page
  EXPECT_THROW(PrintEnvelopes({page, page}), Exception);
  // Jobs pile up on one recorder, so index 2 is the job that failed; it is aborted whole, first
  // page included.
  EXPECT_TRUE(scope->jobs[2].aborted);
  EXPECT_FALSE(scope->Printing());
}

// The postcode starts 12 mm down: 13 mm up takes it off the sheet.
TEST(PrintEnvelopes, CalibrationOffTheSheetIsRefusedBeforeThatPageIsDrawn) {
  const auto page = std::get<EnvelopePage>(LayOutEnvelope(StandardEnvelope(), "w"));
  EnvelopePage lower = page;
  // Dropping every text that starts above 13 mm removes the postcode, so a 13 mm shift up keeps
  // this page on the sheet.
  std::erase_if(lower.steps, [](const PageStep& step) {
    const auto* item = std::get_if<TextItem>(&step);
    return item && item->y < 13;
  });
  const CalibrationLookup up13 = [](const std::string&) { return PrinterCalibration{0, -13, false}; };
  const std::string says = "The printer's calibration moves \"1\" off the sheet, to 14 x -1 mm";

  RecordingPrinterScope scope;
  // The bad page comes first, so the refusal is returned before any job opens.
  const auto first = PrintEnvelopes({page, lower}, {}, up13);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->message, says);
  EXPECT_TRUE(scope->jobs.empty());

  std::vector<std::size_t> progress;
  const auto second = PrintEnvelopes(
      {lower, page}, [&](std::size_t done) { progress.push_back(done); }, up13);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->message, says);
  ASSERT_EQ(scope->jobs.size(), 1u);
  EXPECT_TRUE(scope->jobs[0].aborted);
  EXPECT_EQ(progress, std::vector<std::size_t>{1});
  EXPECT_FALSE(scope->Printing());

  Prompts prompts;
  // PrintCommand turns the same refusal into the window's format prompt and opens no further job.
  PrintCommand(StandardEnvelope(), prompts.sink(), up13);
  EXPECT_EQ(prompts.shown, std::vector<std::string>{"信封格式有误"});
  EXPECT_EQ(scope->jobs.size(), 1u);
}

TEST(PrintEnvelopes, TheJobIsToldWhereTheFirstPagesTextsStartAsCalibrated) {
  const auto text = [](float x, float y, const char* t) {
    TextItem item;
    item.x = x, item.y = y, item.text = t;
    return item;
  };
  EnvelopePage page;
  page.paperLength = 2200, page.paperWidth = 1100;
  page.steps = {FontHeight{5}, text(20, 30, "a"), FontHeight{8}, text(10, 60, "b"), text(90, 50, "")};
  EnvelopePage other = page;
  other.steps = {FontHeight{5}, text(5, 10, "c")};
  const CalibrationLookup shifted = [](const std::string&) { return PrinterCalibration{2, -3, false}; };

  // The area spans the start points of the non-empty texts. x runs from 10 to 20 and y from 30 to
  // 60, giving 10, 30, 10, 30; font heights do not widen it, and the empty text at 90 x 50 is left
  // out. A page with no texts has no area.
  EXPECT_EQ(PrintedArea(page), (MmRect{10, 30, 10, 30}));
  EXPECT_EQ(PrintedArea(EnvelopePage{}), std::nullopt);
  RecordingPrinterScope scope;
  EXPECT_FALSE(PrintEnvelopes({page, other}, {}, shifted));
  ASSERT_EQ(scope->jobs.size(), 1u);
  // Only the first page's area goes to the job, moved by the calibration's 2 mm right and 3 mm up.
  EXPECT_EQ(scope->jobs[0].mode.printed, (MmRect{12, 27, 10, 30}));
}

}  // namespace
}  // namespace quillora
