/*
 * Checks TMyPrinter, which draws text at millimetre positions, and PrintJob, which opens a job on
 * it and ends or aborts it. Each RecordingPrinterScope supplies a recorder; a test sets its
 * resolution, physical offsets and failure switches before a wrapper starts, and the recorder
 * keeps each job's device mode and pages. BeginPrint writes the wrapper's page setup and starts a
 * job, TextOutMM and NewPage draw, and EndPrint closes the job. Calls made out of that order throw
 * Exception.
 */
#include "core/printing/my_printer.h"

#include <gtest/gtest.h>

#include "core/printing/print_job.h"
#include "support/recording_printer.h"

namespace quillora {
namespace {

using test::RecordingPrinter;
using test::RecordingPrinterScope;

// The one text a job drew on its first page.
const RecordingPrinter::Text& OnlyText(RecordingPrinter& printer) {
  // Takes the first page of the first job only; a test that drew more would fail the size check
  // here.
  const auto& page = printer.jobs.at(0).pages.at(0);
  EXPECT_EQ(page.size(), 1u);
  return page.at(0);
}

TEST(TMyPrinter, TextPositionsInDevicePixels) {
  const struct {
    float x, y;
    float offsetX, offsetY;  // the wrapper's, in millimetres
    int pixelsPerInch, physicalX, physicalY;
    int expectedX, expectedY;
  } cases[] = {
      {14, 12, 0, 0, 600, 100, 90, 230, 193},
      {3, 1.5f, 0, 0, 600, 100, 90, -29, -54},   // inside the margin: toward zero
      {38.1f, 0, 0, 0, 600, 100, 90, 800, -90},  // single-precision step: not 799
      {139.7f, 0, 0, 0, 360, 0, 0, 1980, 0},     // float 25.4: not 1979
      {0, 0, 0, 0, 600, 0, 0, 0, 0},
      {14, 12, 2.5f, -1, 600, 100, 90, 289, 169},  // shifted right and up
      {38.1f, 0, -38.1f, 38.1f, 600, 0, 0, 0, 900},
      {10, 10, 0, 0, 300, 0, 0, 118, 118},
  };
  // Each position is (position + offset) mm times pixels per inch over 25.4, less the physical
  // offset, cut toward zero. For example, 14 mm at 600 gives 330.7, less 100 gives 230; 16.5 mm
  // gives 389.8, less 100 gives 289.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " + " << c.offsetX << ", " << c.y << " + " << c.offsetY << " at "
                                      << c.pixelsPerInch);
    // A fresh recorder for each case, so no job or setting carries over between cases.
    RecordingPrinterScope scope;
    scope->pixelsPerInchX = scope->pixelsPerInchY = c.pixelsPerInch;
    scope->offsetX = c.physicalX;
    scope->offsetY = c.physicalY;
    TMyPrinter printer;
    printer.OffsetX = c.offsetX;
    printer.OffsetY = c.offsetY;
    printer.BeginPrint();
    printer.TextOutMM(c.x, c.y, "1");
    const RecordingPrinter::Text& drawn = OnlyText(*scope);
    EXPECT_EQ(drawn.x, c.expectedX);
    EXPECT_EQ(drawn.y, c.expectedY);
  }
}

// Across uses the horizontal resolution and down uses the vertical one: 25.4 mm is 600 pixels
// across and 300 pixels down.
TEST(TMyPrinter, DifferentResolutionsAcrossAndDown) {
  RecordingPrinterScope scope;
  scope->pixelsPerInchX = 600;
  scope->pixelsPerInchY = 300;
  scope->offsetX = scope->offsetY = 0;
  TMyPrinter printer;
  printer.BeginPrint();
  printer.SetFontHeightMM(5);
  printer.TextOutMM(25.4f, 25.4f, "1");
  const RecordingPrinter::Text& drawn = OnlyText(*scope);
  EXPECT_EQ(drawn.x, 600);
  EXPECT_EQ(drawn.y, 300);
  EXPECT_EQ(drawn.height, -59);  // the height follows the resolution down
}

TEST(TMyPrinter, FontHeightsReachTheTextsInDevicePixels) {
  const struct {
    float mm;
    int pixelsPerInch;
    int expected;
  } cases[] = {
      {5, 600, -118}, {3.5f, 600, -82}, {5, 300, -59}, {3.5f, 300, -41}, {0.04f, 600, 0}, {-5, 600, -118}, {0, 600, 0},
  };
  // The height is the millimetre size turned into pixels, cut toward zero and made negative: 3.5
  // mm at 600 is 82.7, giving -82. A negative size gives the same result as its positive, and 0.04
  // mm rounds away to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mm << " mm at " << c.pixelsPerInch);
    RecordingPrinterScope scope;
    scope->pixelsPerInchY = c.pixelsPerInch;
    TMyPrinter printer;
    printer.BeginPrint();
    printer.SetFontHeightMM(c.mm);
    printer.TextOutMM(1, 1, "1");
    EXPECT_EQ(OnlyText(*scope).height, c.expected);
  }
}

// Two jobs on one recorder: one from an untouched wrapper and one from a wrapper with every setup
// field changed.
TEST(TMyPrinter, TheJobStartsOnThePageSetupGiven) {
  RecordingPrinterScope scope;
  {
    // Untouched, the wrapper asks for a custom portrait A4 sheet.
    TMyPrinter printer;
    printer.BeginPrint();
    printer.EndPrint();
  }
  TMyPrinter printer;
  printer.Orientation = DMORIENT_LANDSCAPE;
  printer.PaperLength = 2200;
  printer.PaperWidth = 1200;
  printer.Copies = 3;
  printer.Turned = true;
  printer.BeginPrint();
  printer.EndPrint();

  ASSERT_EQ(scope->jobs.size(), 2u);
  const DeviceMode& plain = scope->jobs[0].mode;
  EXPECT_EQ(plain.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(plain.dmPaperSize, DMPAPER_USER);
  // Paper sizes are in tenths of a millimetre, so 2970 by 2100 is 297 by 210 mm.
  EXPECT_EQ(plain.dmPaperLength, 2970);
  EXPECT_EQ(plain.dmPaperWidth, 2100);
  EXPECT_EQ(plain.dmCopies, 1);
  EXPECT_FALSE(plain.turned);
  const DeviceMode& set = scope->jobs[1].mode;
  EXPECT_EQ(set.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(set.dmPaperSize, DMPAPER_USER);
  EXPECT_EQ(set.dmPaperLength, 2200);
  EXPECT_EQ(set.dmPaperWidth, 1200);
  EXPECT_EQ(set.dmCopies, 3);
  EXPECT_TRUE(set.turned);
  // Reselected each time, so the device is made anew from the setup, and
  // the block is given back.
  EXPECT_EQ(scope->selections, 2);
  EXPECT_FALSE(scope->locked);
}

// When the device has no page setup, or its setup cannot be locked, BeginPrint throws a message
// naming the printer. It does so before it changes anything: the orientation stays as it was, and
// there is no selection and no job.
TEST(TMyPrinter, APageSetupThatCannotBeWrittenOpensNoJob) {
  const struct {
    bool hasDeviceMode, lockFails;
    const char* message;
  } cases[] = {
      {false, false, "The printer \"Recorder\" has no page setup"},
      {true, true, "The page setup of the printer \"Recorder\" cannot be changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    RecordingPrinterScope scope;
    scope->hasDeviceMode = c.hasDeviceMode;
    scope->lockFails = c.lockFails;
    const DeviceMode before = scope->mode;
    TMyPrinter printer;
    printer.Orientation = DMORIENT_LANDSCAPE;
    try {
      printer.BeginPrint();
      FAIL() << "a job began";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(scope->mode.dmOrientation, before.dmOrientation);
    EXPECT_EQ(scope->selections, 0);
    EXPECT_FALSE(scope->Printing());
    EXPECT_TRUE(scope->jobs.empty());
  }
}

// Drawing or ending before a job throws. A second BeginPrint throws while the first job keeps
// running, and drawing after EndPrint throws again.
TEST(TMyPrinter, JobStateFailures) {
  RecordingPrinterScope scope;
  TMyPrinter printer;
  EXPECT_THROW(printer.TextOutMM(1, 1, "x"), Exception);
  EXPECT_THROW(printer.EndPrint(), Exception);
  printer.BeginPrint();
  try {
    printer.BeginPrint();
    FAIL() << "a second job started";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Printing in progress");
  }
  EXPECT_TRUE(scope->Printing());
  printer.EndPrint();
  try {
    printer.TextOutMM(1, 1, "x");
    FAIL() << "drew outside a job";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Printer is not currently printing");
  }
  ASSERT_EQ(scope->jobs.size(), 1u);
  EXPECT_TRUE(scope->jobs[0].ended);
}

// NewPage starts a second page inside the same job instead of a new job.
TEST(TMyPrinter, PagesOfOneJob) {
  RecordingPrinterScope scope;
  TMyPrinter printer;
  printer.BeginPrint();
  printer.TextOutMM(1, 1, "a");
  printer.NewPage();
  printer.TextOutMM(1, 1, "b");
  printer.EndPrint();
  ASSERT_EQ(scope->jobs.size(), 1u);
  const auto& pages = scope->jobs[0].pages;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].at(0).text, Texts("a"));
  EXPECT_EQ(pages[1].at(0).text, Texts("b"));
}

// PrintJob begins the job when it is built. End() closes the job normally; leaving the scope
// without End(), whether by falling through or through an exception, aborts it.
TEST(PrintJob, EveryJobIsEndedOrAborted) {
  enum class Path { Ended, LeftOpen, FailedMidway };
  const struct {
    Path path;
    bool ended, aborted;
  } cases[] = {
      {Path::Ended, true, false},
      {Path::LeftOpen, false, true},
      {Path::FailedMidway, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.path));
    RecordingPrinterScope scope;
    // One TextOutMM is let through and the second throws, so only the FailedMidway path meets the
    // failure.
    scope->failTextOutAfter = 1;
    TMyPrinter printer;
    try {
      PrintJob job(printer);
      printer.TextOutMM(1, 1, "a");
      if (c.path == Path::FailedMidway) printer.TextOutMM(1, 1, "b");
      if (c.path == Path::Ended) job.End();
    } catch (const Exception& e) {
      EXPECT_EQ(c.path, Path::FailedMidway) << e.what();
    }
    EXPECT_FALSE(scope->Printing());
    ASSERT_EQ(scope->jobs.size(), 1u);
    EXPECT_EQ(scope->jobs[0].ended, c.ended);
    EXPECT_EQ(scope->jobs[0].aborted, c.aborted);
  }
}

// If BeginPrint fails inside PrintJob's constructor, the exception passes through and leaves no
// job open to abort.
TEST(PrintJob, AJobThatCannotBeginLeavesNothingOpen) {
  RecordingPrinterScope scope;
  scope->hasDeviceMode = false;
  TMyPrinter printer;
  EXPECT_THROW(PrintJob job(printer), Exception);
  EXPECT_FALSE(scope->Printing());
  EXPECT_TRUE(scope->jobs.empty());
}

// The font height set through a wrapper that no longer exists still reaches text drawn by a later
// wrapper, so the font belongs to the shared printer object, not to the wrapper.
TEST(TMyPrinter, LaterWrappersShareThePrinterObjectAndItsFont) {
  RecordingPrinterScope scope;
  {
    TMyPrinter printer;
    printer.SetFontHeightMM(5);
  }
  TMyPrinter again;
  again.BeginPrint();
  again.TextOutMM(1, 1, "1");
  EXPECT_EQ(OnlyText(*scope).height, -118);
}

}  // namespace
}  // namespace quillora
