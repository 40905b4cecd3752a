#include <gtest/gtest.h>

#include "core/printing/my_printer.h"
#include "support/recording_printer.h"

namespace quillora {
namespace {

using test::RecordingPrinter;
using test::RecordingPrinterScope;

TEST(TMyPrinter, StartsAsPortraitA4WithOneCopy) {
  RecordingPrinterScope scope;
  const TMyPrinter printer;
  EXPECT_EQ(printer.OffsetX, 0.0f);
  EXPECT_EQ(printer.OffsetY, 0.0f);
  EXPECT_EQ(printer.Orientation, 1);
  EXPECT_EQ(printer.PaperSize, 256);
  EXPECT_EQ(printer.PaperLength, 2970);
  EXPECT_EQ(printer.PaperWidth, 2100);
  EXPECT_EQ(printer.Copies, 1);
  EXPECT_EQ(printer.Printer, Printer());
}

TEST(TMyPrinter, TextPositionsInDevicePixels) {
  const struct {
    float x, y;
    int pixelsPerInch, offsetX, offsetY;
    int expectedX, expectedY;
  } cases[] = {
      {14, 12, 600, 100, 90, 230, 193},
      {3, 1.5f, 600, 100, 90, -29, -54},   // inside the margin: toward zero
      {38.1f, 0, 600, 100, 90, 800, -90},  // single-precision step: not 799
      {139.7f, 0, 360, 0, 0, 1980, 0},     // float 25.4: not 1979
      {0, 0, 600, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " at " << c.pixelsPerInch);
    RecordingPrinterScope scope;
    scope->pixelsPerInchX = scope->pixelsPerInchY = c.pixelsPerInch;
    scope->offsetX = c.offsetX;
    scope->offsetY = c.offsetY;
    TMyPrinter printer;
    printer.BeginPrint();
    EXPECT_EQ(printer.TextOutMM(c.x, c.y, "1"), 0);
    ASSERT_EQ(scope->jobs.at(0).pages.at(0).size(), 1u);
    const RecordingPrinter::Text& drawn = scope->jobs[0].pages[0][0];
    EXPECT_EQ(drawn.x, c.expectedX);
    EXPECT_EQ(drawn.y, c.expectedY);
  }
}

TEST(TMyPrinter, FontHeightsInDevicePixels) {
  const struct {
    float mm;
    int pixelsPerInch;
    int expected;
  } cases[] = {
      {5, 600, -118}, {3.5f, 600, -82}, {5, 300, -59}, {3.5f, 300, -41}, {0.04f, 600, 0}, {-5, 600, -118}, {0, 600, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mm << " mm at " << c.pixelsPerInch);
    RecordingPrinterScope scope;
    scope->pixelsPerInchY = c.pixelsPerInch;
    TMyPrinter printer;
    printer.SetFontHeightMM(c.mm);
    EXPECT_EQ(scope->font.Height, c.expected);
    EXPECT_EQ(scope->font.PixelsPerInch, c.pixelsPerInch);
  }
}

TEST(TMyPrinter, AsksTheDeviceAtEveryCallInOrder) {
  RecordingPrinterScope scope;
  TMyPrinter printer;
  printer.BeginPrint();
  printer.TextOutMM(1, 1, "a");
  printer.SetFontHeightMM(5);
  printer.TextOutMM(1, 1, "b");
  const std::vector<int> expected = {LOGPIXELSX, PHYSICALOFFSETX, LOGPIXELSY,      PHYSICALOFFSETY, LOGPIXELSY,
                                     LOGPIXELSY, LOGPIXELSX,      PHYSICALOFFSETX, LOGPIXELSY,      PHYSICALOFFSETY};
  EXPECT_EQ(scope->queries, expected);
}

TEST(TMyPrinter, PageSetupWritesFiveMembersAndReselects) {
  RecordingPrinterScope scope;
  scope->mode.dmFields = 0x1234;
  scope->mode.dmScale = 77;
  TMyPrinter printer;
  printer.Orientation = 2;
  printer.PaperLength = 2200;
  printer.PaperWidth = 1200;
  printer.Copies = 3;
  EXPECT_EQ(printer.ApplyPageSetup(), 0);
  EXPECT_EQ(scope->mode.dmOrientation, 2);
  EXPECT_EQ(scope->mode.dmPaperSize, 256);
  EXPECT_EQ(scope->mode.dmPaperLength, 2200);
  EXPECT_EQ(scope->mode.dmPaperWidth, 1200);
  EXPECT_EQ(scope->mode.dmCopies, 3);
  EXPECT_EQ(scope->mode.dmFields, 0x1234u);
  EXPECT_EQ(scope->mode.dmScale, 77);
  EXPECT_EQ(scope->calls, (std::vector<std::string>{"GetPrinter", "GlobalLock", "GlobalUnlock", "SetPrinter"}));
}

TEST(TMyPrinter, PageSetupWithoutUsableDeviceModeStillPrints) {
  for (const bool noMode : {true, false}) {
    RecordingPrinterScope scope;
    scope->hasDeviceMode = !noMode;
    scope->lockFails = !noMode;
    const DeviceMode before = scope->mode;
    TMyPrinter printer;
    printer.Orientation = 2;
    EXPECT_EQ(printer.ApplyPageSetup(), noMode ? -1 : -2);
    EXPECT_EQ(scope->mode.dmOrientation, before.dmOrientation);
    EXPECT_EQ(scope->selections, 0);
    EXPECT_EQ(printer.BeginPrint(), 0);
    EXPECT_TRUE(scope->Printing());
  }
}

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
}

TEST(TMyPrinter, LaterWrappersShareThePrinterObjectAndItsFont) {
  RecordingPrinterScope scope;
  TPrinter* first = nullptr;
  {
    TMyPrinter printer;
    printer.SetFontHeightMM(5);
    first = printer.Printer;
  }
  TMyPrinter again;
  EXPECT_EQ(again.Printer, first);
  EXPECT_EQ(scope->font.Height, -118);
}

}  // namespace
}  // namespace quillora
