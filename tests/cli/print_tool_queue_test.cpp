// quillora-print and its printers: what it settles with a queue, what it
// says of the job, and the printer's calibration.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>

#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

using test::RunCommand;

constexpr char kQueue[] = "envelopes";

class PrintToolQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 0, 0);
  }

  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return RunCommand(args, true);
  }

  static bool Has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

  // The words of a job's one page, with the face's "fi" and "fl" ligatures
  // spelt out.
  std::string PageWords(int job) {
    const auto pages = test::ReadPdfText(cups.SpooledDocument(job));
    EXPECT_EQ(pages.size(), 1u);
    std::string text;
    for (const test::PdfWord& word : pages.empty() ? std::vector<test::PdfWord>{} : pages[0].words) {
      text += word.text + " ";
    }
    for (const auto& [ligature, letters] : {std::pair{"\uFB01", "fi"}, std::pair{"\uFB02", "fl"}}) {
      for (auto at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at)) {
        text.replace(at, std::string_view(ligature).size(), letters);
      }
    }
    return text;
  }

  test::PrivateCups cups;
  std::string settings;
};

TEST_F(PrintToolQueueTest, SaysWhichJobWentWhereUnderWhatName) {
  const auto result = Run({settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(Has(result.output, "quillora-print: envelopes-1 on envelopes: 1 envelope\n")) << result.output;
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // Waited for: the scheduler is done with it.
  EXPECT_TRUE(jobs[0].completed());
  EXPECT_EQ(jobs[0].Attribute("job-name"), "quillora: 1 envelope");
}

TEST_F(PrintToolQueueTest, WhatDoesNotPrintEndsInStatus3) {
  test::IppEverywherePrinter claims(cups.Folder() / "claims", {"iso_a4_210x297mm"},
                                    test::IppEverywherePrinter::CustomSizes::claimed);
  cups.AddEverywhereQueue("claims", claims.Uri());
  // Neither size holds the 120 x 220 mm sheet.
  test::IppEverywherePrinter small(cups.Folder() / "small", {"iso_a5_148x210mm", "iso_dl_110x220mm"},
                                   test::IppEverywherePrinter::CustomSizes::none);
  cups.AddEverywhereQueue("small", small.Uri());
  const struct {
    const char* queue;
    const char* message;
    std::size_t jobs;  // on that queue
  } cases[] = {
      {"claims", "quillora-print: The job claims-1 was not printed: cancelled (", 1},
      {"small", "quillora-print: The printer \"small\" cannot take a sheet of 120 x 220 mm", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    const auto result = Run({"-P", c.queue, settings});
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_TRUE(Has(result.output, c.message)) << result.output;
    std::size_t jobs = 0;
    for (const auto& job : cups.Jobs()) jobs += job.queue == c.queue;
    EXPECT_EQ(jobs, c.jobs);
  }
}

TEST_F(PrintToolQueueTest, APausedQueueIsWarnedOfAndNotWaitedFor) {
  cups.Pause(kQueue);
  const auto result = Run({settings});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(Has(result.output, "quillora-print: warning: the printer \"envelopes\" is paused")) << result.output;
  ASSERT_EQ(cups.Jobs().size(), 1u);
  EXPECT_FALSE(cups.Jobs()[0].completed());
}

// Run with standard input, output and error closed, the paused queue's
// warning goes nowhere, and never into the job's document.
TEST_F(PrintToolQueueTest, ClosedStandardDescriptorsLeaveTheJobWhole) {
  cups.Pause(kQueue);
  const auto result =
      RunCommand({"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-", QUILLORA_PRINT_EXE, settings}, true);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const auto pages = test::ReadPdfText(cups.SpooledDocument(jobs[0].id));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0].words.empty());
}

TEST_F(PrintToolQueueTest, CalibrationIsWrittenForThePrinterAndPrintedWith) {
  auto result = Run({"--calibrate", "--shift-right", "1.5", "--shift-down", "-0.5", "--turn", "180", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "envelopes: shift right 1.5 mm, down -0.5 mm, turn 180\n");
  EXPECT_EQ(ReadCalibration(settings, kQueue), (PrinterCalibration{1.5, -0.5, true}));
  EXPECT_TRUE(cups.Jobs().empty());

  // The postcode starts 12 mm down: 13 mm up takes it off the sheet, and
  // is never stored.
  result = Run({"--calibrate", "--shift-down", "-13", settings});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_TRUE(Has(result.output, "calibration moves \"1\" off the sheet, to 14 x -1 mm")) << result.output;
  EXPECT_EQ(ReadCalibration(settings, kQueue), (PrinterCalibration{1.5, -0.5, true}));
  EXPECT_TRUE(cups.Jobs().empty());
}

// A printer's section that would print a wrong or blank envelope is
// refused input, named by file, section and key; nothing is sent.
TEST_F(PrintToolQueueTest, UnusableCalibrationIsRefused) {
  const std::string plain = ReadFile(settings);
  const struct {
    std::string entry;
    std::string message;
  } cases[] = {
      {"ShiftRight=nan", "[Printer envelopes] ShiftRight is not a number of millimetres: nan"},
      {"ShiftRight=inf", "ShiftRight is not a number of millimetres: inf"},
      {"ShiftDown=1e308", "[Printer envelopes] ShiftDown moves everything off the sheet: 1e308"},
      {"ShiftRight=500", "calibration moves \"1\" off the sheet, to 514 x 12 mm"},
      {"ShiftRight=200", "calibration moves \"0\" off the sheet, to 224 x 12 mm"},
      {"ShiftDown=100", "off the sheet, to 14 x 130 mm"},
      {"ShiftDown=1e-400", "ShiftDown is not a number of millimetres: 1e-400"},
      {"ShiftDown=abc", "is not a number of millimetres: abc"},
      {"ShiftDown=0x10", "is not a number of millimetres: 0x10"},
      {"ShiftDown=+2", "is not a number of millimetres: +2"},
      {"Turn=180.0", "[Printer envelopes] Turn is neither 0 nor 180: 180.0"},
      {"Turn=yes", "Turn is neither 0 nor 180: yes"},
      {"Turn=90", "Turn is neither 0 nor 180: 90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    WriteFile(settings, plain + "[Printer envelopes]\n" + c.entry + "\n");
    const auto result = Run({settings});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_TRUE(Has(result.output, c.message)) << result.output;
    if (c.message.find("[Printer") != std::string::npos) {
      EXPECT_TRUE(Has(result.output, settings)) << result.output;
    }
  }
  EXPECT_TRUE(cups.Jobs().empty());

  WriteFile(settings, plain);
  for (const char* shift : {"999999999999", "nan", "3301"}) {
    SCOPED_TRACE(shift);
    EXPECT_EQ(Run({"--calibrate", "--shift-right", shift, settings}).exitCode, 2);
  }
  for (const char* shift : {"220", "-15"}) {
    SCOPED_TRACE(shift);
    EXPECT_EQ(Run({"--calibrate", "--shift-right", shift, settings}).exitCode, 1);
  }
  EXPECT_EQ(ReadFile(settings), plain);
}

// Calibrations at the same instant, for printers of one settings file:
// each is kept, every time.
TEST_F(PrintToolQueueTest, CalibrationsAtOnceKeepEachOther) {
  const std::vector<std::string> printers = {"A", "B", "C", "D"};
  for (const std::string& printer : printers) cups.AddQueue(printer);
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE(round);
    const std::string shift = std::to_string(round) + ".5";
    std::vector<std::future<test::CommandResult>> runs;
    for (const std::string& printer : printers) {
      runs.push_back(std::async(std::launch::async, [&, printer] {
        return Run({"--calibrate", "--shift-right", shift, "-P", printer, settings});
      }));
    }
    for (auto& run : runs) {
      const auto result = run.get();
      EXPECT_EQ(result.exitCode, 0) << result.output;
    }
    for (const std::string& printer : printers) {
      EXPECT_EQ(ReadCalibration(settings, printer).shiftRight, round + 0.5) << printer << " in\n" << ReadFile(settings);
    }
    EXPECT_EQ(ReadSettings(settings)->fields, test::StandardEnvelope());
  }
}

// CUPS's generic PostScript description has no custom sizes: a DL envelope
// goes on C5, by its manual feed, unless the user or the printer's section
// of the settings file names another.
TEST_F(PrintToolQueueTest, SaysOnWhatSizeFeedAndTypeTheEnvelopeGoes) {
  cups.AddDriverQueue("generic", "drv:///sample.drv/generic.ppd");
  auto result = Run({"-P", "generic", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(Has(result.output,
                  "quillora-print: generic prints on Envelope C5 (iso_c5_162x229mm, 161.93 x 228.95 mm), the smallest "
                  "size of the printer's that holds the sheet of 120 x 220 mm; the envelope is printed at its top-left "
                  "corner\n"))
      << result.output;
  EXPECT_TRUE(Has(result.output,
                  "quillora-print: generic-1 on generic: 1 envelope; size Envelope C5 (iso_c5_162x229mm, 161.93 x "
                  "228.95 mm), feed Manual Feed (manual), type the printer's default (it has no envelope media "
                  "type)\n"))
      << result.output;

  // A feed the printer lacks is refused, naming those it has; its types
  // are not its to refuse, as it lists none.
  result = Run({"--calibrate", "--media-source", "bar", "-P", "generic", settings});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_TRUE(Has(result.output, "The printer \"generic\" has no feed \"bar\"; its feeds are ")) << result.output;
  EXPECT_TRUE(Has(result.output, "manual (Manual Feed)")) << result.output;
  EXPECT_EQ(ReadCalibration(settings, "generic"), PrinterCalibration{});

  result = Run({"--calibrate", "--media-source", "top", "--media-type", "envelope", "-P", "generic", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "generic: shift right 0 mm, down 0 mm, turn 0, feed top, media type envelope\n");
  EXPECT_EQ(ReadCalibration(settings, "generic"), (PrinterCalibration{0, 0, false, "top", "envelope"}));
  const struct {
    std::vector<std::string> args;
    const char* source;
    const char* type;
    const char* line;  // what the job's line says of them
  } cases[] = {
      {{}, "top", "envelope", "feed Cassette (top), type envelope\n"},
      {{"-O", "media-source=auto"}, "auto", "envelope", "feed Printer Default (auto), type envelope\n"},
      {{"-O", "media-type=stationery", "-O", "media-source=manual"},
       "manual",
       "stationery",
       "feed Manual Feed (manual), type stationery\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-P", "generic", settings});
    result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto jobs = cups.Jobs();
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back().MediaCol("media-source"), c.source);
    EXPECT_EQ(jobs.back().MediaCol("media-type"), c.type);
    EXPECT_TRUE(Has(result.output, c.line)) << result.output;
  }

  // A later calibration without them takes them back.
  ASSERT_EQ(Run({"--calibrate", "-P", "generic", settings}).exitCode, 0);
  EXPECT_EQ(ReadCalibration(settings, "generic"), PrinterCalibration{});
}

// CUPS takes a "]" in a queue's name; its calibration is stored once and used.
TEST_F(PrintToolQueueTest, ABracketInTheQueuesNameKeepsItsCalibration) {
  cups.AddQueue("lab[2]");
  for (int round = 0; round < 2; ++round) {
    const auto result = Run({"--calibrate", "--media-source", "manual", "-P", "lab[2]", settings});
    ASSERT_EQ(result.exitCode, 0) << result.output;
  }
  const std::string text = ReadFile(settings);
  EXPECT_EQ(text.find("[Printer lab[2%5D]"), text.rfind("[Printer lab[2%5D]")) << text;
  const auto result = Run({"-P", "lab[2]", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].MediaCol("media-source"), "manual");
}

TEST_F(PrintToolQueueTest, CalibrationOptionsGoTogether) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--shift-right", "1", settings},
           {"--media-source", "manual", settings},
           {"--calibrate", "--media-type", "a b", settings},
           {"--calibrate", "--turn", "90", settings},
           {"--calibrate", "--shift-down", "1mm", settings},
           {"--calibrate", "--pdf", "x.pdf", settings},
           {"--calibrate"},
           {"--test-page", "--csv", "list.csv", settings},
       }) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
  }
}

TEST_F(PrintToolQueueTest, TestPageForTheEnvelopeSize) {
  const std::string pdf = (cups.Folder() / "test-page.pdf").string();
  const auto result = Run({"--test-page", "--size", "C5", "--pdf", pdf, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output, "test page\n");
  const auto pages = test::ReadPdfText(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].width * 25.4 / 72, 229, 0.5);
  EXPECT_NEAR(pages[0].height * 25.4 / 72, 172, 0.5);
  std::set<std::string> words;
  for (const auto& word : pages[0].words) words.insert(word.text);
  // The rulers to the envelope's length and the crosses' labels; none of
  // the envelope's texts.
  for (const char* mark : {"220", "x", "mm,"}) EXPECT_EQ(words.count(mark), 1u) << mark;
  EXPECT_EQ(words.count("100080"), 0u);
}

// Brother's description names its types by an option of its own: the job
// line gives its envelope choice as it was sent.
TEST_F(PrintToolQueueTest, SaysTheTypeByTheDescriptionsOwnOption) {
  cups.AddDriverQueue("hl5250dn", "openprinting-ppds:0/ppd/openprinting/Brother/BR5250_2_GPL.ppd");
  const auto result = Run({"-P", "hl5250dn", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(Has(result.output, ", feed MP Tray (by-pass-tray), type Envelopes (BRMediaType=Env)\n")) << result.output;
}

// A printer that says how each feed takes media has the test page draw the
// envelope going in that way; the picture's line says which edge goes first.
TEST_F(PrintToolQueueTest, TheTestPageShowsTheEnvelopeGoingInAsTheFeedSays) {
  // The scheduler passes on only the sizes loaded; the printer itself says
  // how its feeds take them.
  test::IppEverywherePrinter printer(cups.Folder() / "feeds",
                                     {"iso_a4_210x297mm", "iso_c5_162x229mm", "iso_dl_110x220mm"},
                                     test::IppEverywherePrinter::CustomSizes::taken,
                                     {"auto", "tray-1", "by-pass-tray", "manual"}, {"stationery", "envelope"},
                                     {{"by-pass-tray", "iso_dl_110x220mm", "long-edge-first", 4},
                                      {"tray-1", "iso_a4_210x297mm", "long-edge-first", 5},
                                      {"manual", "iso_dl_110x220mm", "short-edge-first", 0}});
  cups.AddEverywhereQueue("feeds", printer.Uri());
  const struct {
    const char* source;
    const char* line;  // the line below the picture
  } cases[] = {
      // The page is imaged a quarter turn to the left on a long edge first
      // feed: its right edge, the envelope's bottom, goes in first.
      {"by-pass-tray",
       "Address side up, the bottom edge first into the feed; the flap, on the back, along the top "
       "edge"},
      {"tray-1", "Address side up, the top edge first into the feed;"},
      {"manual", "Address side up, the stamp's edge (right) first into the feed;"},
      {"auto",
       "the stamp's edge (right) first into the feed; the flap, on the back, along the top edge (the printer "
       "does not say; most envelope feeds take it so)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const auto result = Run({"--test-page", "-O", std::string("media-source=") + c.source, "-P", "feeds", settings});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto jobs = cups.Jobs();
    ASSERT_FALSE(jobs.empty());
    const std::string text = PageWords(jobs.back().id);
    EXPECT_TRUE(Has(text, c.line)) << text;
    EXPECT_EQ(Has(text, "(the printer does not say"), c.source == std::string_view("auto")) << text;
  }
}

// A printer that cannot be asked leaves the default picture, and the test
// page prints all the same.
TEST_F(PrintToolQueueTest, APrinterThatDoesNotAnswerLeavesTheDefaultPicture) {
  {
    test::IppEverywherePrinter printer(cups.Folder() / "gone", {"iso_a4_210x297mm", "iso_dl_110x220mm"},
                                       test::IppEverywherePrinter::CustomSizes::taken, {"auto", "by-pass-tray"}, {},
                                       {{"by-pass-tray", "iso_dl_110x220mm", "long-edge-first", 4}});
    cups.AddEverywhereQueue("gone", printer.Uri());
  }
  cups.Pause("gone");
  const auto result = Run({"--test-page", "-O", "media-source=by-pass-tray", "-P", "gone", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Has(PageWords(jobs[0].id), "(the printer does not say")) << PageWords(jobs[0].id);
}

}  // namespace
}  // namespace quillora
