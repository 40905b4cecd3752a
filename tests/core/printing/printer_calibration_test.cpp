/*
 * Checks how a printer's calibration is kept and used. ReadCalibration and WriteCalibration store
 * a shift right, a shift down, a turn flag and an optional media source and type in a "[Printer
 * name]" section of the settings file that SaveSettings also writes. PrintCommand asks a
 * CalibrationLookup for the current printer's values, moves every text by the shift and turns the
 * page. AddStoredMedia adds the stored media to a job's options.
 */
#include "core/printing/printer_calibration.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/exception.h"
#include "core/printing/print_command.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

TEST(PrinterCalibration, IsKeptInAPrintersOwnSectionBesideTheWindowsKeys) {
  TempFolder folder;
  const std::string file = folder.Path("QLR0.ini");
  // A file that does not exist yet, or a printer with no section, reads as the default
  // calibration.
  EXPECT_EQ(ReadCalibration(file, "office"), PrinterCalibration{});
  SaveSettings(file, test::StandardEnvelope(), 10, 20);
  const std::string window = ReadFile(file);

  WriteCalibration(file, "office", {1.5, -0.25, true});
  WriteCalibration(file, "home", {-2, 0, false, "by-pass-tray", "envelope"});
  EXPECT_EQ(ReadCalibration(file, "office"), (PrinterCalibration{1.5, -0.25, true}));
  EXPECT_EQ(ReadCalibration(file, "home"), (PrinterCalibration{-2, 0, false, "by-pass-tray", "envelope"}));
  EXPECT_EQ(ReadCalibration(file, "elsewhere"), PrinterCalibration{});
  const std::string both = ReadFile(file);
  // The printer sections are written after the window's keys, which stay at the start of the file
  // untouched. A turned page is written as Turn=180 and an unturned one as Turn=0.
  EXPECT_EQ(both.rfind(window, 0), 0u) << both;
  EXPECT_NE(both.find("[Printer office]\nShiftRight=1.5\nShiftDown=-0.25\nTurn=180\n"), std::string::npos) << both;
  EXPECT_NE(
      both.find("[Printer home]\nShiftRight=-2\nShiftDown=0\nTurn=0\nMediaSource=by-pass-tray\nMediaType=envelope\n"),
      std::string::npos)
      << both;

  // The window's save leaves the printers alone.
  SaveSettings(file, test::StandardEnvelope(), 30, 40);
  EXPECT_EQ(ReadCalibration(file, "office"), (PrinterCalibration{1.5, -0.25, true}));
}

// Any name CUPS takes has one section, found again; plain names stay plain.
TEST(PrinterCalibration, EveryQueueNameHasOneSectionOfItsOwn) {
  TempFolder folder;
  const std::string file = folder.Path("QLR0.ini");
  const struct {
    std::string printer;
    std::string header;
  } cases[] = {
      {"office", "[Printer office]\n"},    {"lab[2]", "[Printer lab[2%5D]\n"}, {"lab[2", "[Printer lab[2]\n"},
      {"a]b]", "[Printer a%5Db%5D]\n"},    {"100%", "[Printer 100%25]\n"},     {"100%25", "[Printer 100%2525]\n"},
      {"tab\tin", "[Printer tab%09in]\n"}, {"激光", "[Printer 激光]\n"},
  };
  // Writing every name twice has to replace each section in place, not add a second copy of it.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      WriteCalibration(file, cases[i].printer, {static_cast<double>(i + 1), 0, false});
    }
  }
  const std::string text = ReadFile(file);
  // A name's "]", "%" and tab are written as percent escapes, so "100%25" becomes "100%2525" and
  // never clashes with "100%". "[" and non-ASCII letters are written as they are.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].printer);
    EXPECT_EQ(ReadCalibration(file, cases[i].printer).shiftRight, static_cast<double>(i + 1));
    const auto at = text.find(cases[i].header);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(cases[i].header, at + 1), std::string::npos) << text;
  }
}

TEST(PrinterCalibration, ValuesThatAreNotMillimetresAreRefused) {
  TempFolder folder;
  const std::string file = folder.Path("QLR0.ini");
  // A decimal comma, an empty value, a unit after the number, Turn=90 and a shift of -3300.5 mm
  // all make reading throw CalibrationUnreadable.
  for (const char* content :
       {"[Printer office]\nShiftRight=1,5\n", "[Printer office]\nShiftDown=\n", "[Printer office]\nShiftDown=2mm\n",
        "[Printer office]\nTurn=90\n", "[Printer office]\nTurn=\n", "[Printer office]\nShiftDown=-3300.5\n"}) {
    SCOPED_TRACE(content);
    WriteFile(file, content);
    EXPECT_THROW(ReadCalibration(file, "office"), CalibrationUnreadable);
  }
  // What would be refused is never stored.
  WriteFile(file, "");
  // Writing a value that reading would refuse throws, and the file stays empty.
  for (const double shift : {std::nan(""), 1e308, -3301.0}) {
    EXPECT_THROW(WriteCalibration(file, "office", {shift, 0, false}), CalibrationUnreadable);
  }
  EXPECT_EQ(ReadFile(file), "");
}

TEST(PrinterCalibration, MovesAndTurnsThePageThroughThePrintersOffsets) {
  test::RecordingPrinterScope scope;
  const auto calibrated = [](const std::string& printer) {
    // The lookup is asked about the recorder's printer name.
    EXPECT_EQ(printer, "Recorder");
    return PrinterCalibration{2.5, -1, true};
  };
  std::vector<std::string> prompts;
  const PromptSink sink = [&](const Texts& text) { prompts.push_back(FromTexts(text)); };
  PrintCommand(test::StandardEnvelope(), sink);
  // The same envelope is printed once without a lookup and once with one, so the pages can be
  // compared text by text.
  PrintCommand(test::StandardEnvelope(), sink, calibrated);
  ASSERT_EQ(scope->jobs.size(), 2u);
  EXPECT_TRUE(prompts.empty());
  EXPECT_FALSE(scope->jobs[0].mode.turned);
  EXPECT_TRUE(scope->jobs[1].mode.turned);
  const auto& plain = scope->jobs[0].pages.at(0);
  const auto& moved = scope->jobs[1].pages.at(0);
  ASSERT_EQ(plain.size(), moved.size());
  // 600 pixels per inch: 2.5 mm is 59 pixels, -1 mm is 23.6.
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(plain[i].text);
    EXPECT_NEAR(moved[i].x - plain[i].x, 59.06, 1);
    EXPECT_NEAR(moved[i].y - plain[i].y, -23.6, 1);
  }
}

// Off any side of the sheet, or unreadable: the window's prompt, and no job.
TEST(PrinterCalibration, AShiftOffTheSheetIsRefusedLikeBadGeometry) {
  // No job may come from any of these attempts.
  test::RecordingPrinterScope scope;
  // The recipient postcode starts 12 mm down and 14 mm across a 220 x 120 mm sheet.
  for (const PrinterCalibration& calibration : {PrinterCalibration{0, -12.5}, PrinterCalibration{-14.5, 0},
                                                PrinterCalibration{206, 0}, PrinterCalibration{0, 108}}) {
    SCOPED_TRACE(calibration.shiftRight);
    std::vector<std::string> prompts;
    PrintCommand(
        test::StandardEnvelope(), [&](const Texts& text) { prompts.push_back(FromTexts(text)); },
        [&](const std::string&) { return calibration; });
    EXPECT_EQ(prompts, std::vector<std::string>{"信封格式有误"});
  }
  std::vector<std::string> prompts;
  PrintCommand(
      test::StandardEnvelope(), [&](const Texts& text) { prompts.push_back(FromTexts(text)); },
      [](const std::string&) -> PrinterCalibration { throw CalibrationUnreadable("Turn=yes"); });
  EXPECT_EQ(prompts, std::vector<std::string>{"信封格式有误"});
  EXPECT_TRUE(scope->jobs.empty());
}

// Both front ends send a printer's stored feed and type; what the user
// names for the job wins, and an empty key sends nothing.
TEST(PrinterCalibration, StoredMediaJoinTheJobUnlessNamed) {
  using Options = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* name;
    PrinterCalibration stored;
    Options given, expected;
  } cases[] = {
      {"nothing stored", {}, {{"copies", "2"}}, {{"copies", "2"}}},
      {"both stored",
       {0, 0, false, "manual", "envelope"},
       {},
       {{"media-source", "manual"}, {"media-type", "envelope"}}},
      {"the user's feed wins",
       {0, 0, false, "manual", "envelope"},
       {{"media-source", "tray-1"}},
       {{"media-source", "tray-1"}, {"media-type", "envelope"}}},
      {"only a type stored", {0, 0, false, "", "envelope"}, {}, {{"media-type", "envelope"}}},
  };
  // A stored source or type is added only when the given options do not already name that key. An
  // empty stored value adds nothing, and the given options keep their place ahead of any that are
  // added.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options = c.given;
    AddStoredMedia(c.stored, options);
    EXPECT_EQ(options, c.expected);
  }
}

}  // namespace
}  // namespace quillora
