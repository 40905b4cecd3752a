// The window and quillora-print read the same printer calibration and print
// alike with it.
#include <filesystem>

#include "app/unit1.h"
#include "app/window_test.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

// The only queue, made the default below, so the window and quillora-print both print to it, and a
// --calibrate run without -P stores its calibration for it, as the read-back check shows.
constexpr char kQueue[] = "envelopes";
// A point is 1/72 inch and an inch is 25.4 mm, so a PDF word position times this gives
// millimetres; a 2.5 mm shift is about 7.09 points.
constexpr double kMmPerPoint = 25.4 / 72;

TEST_F(WindowTest, WindowAndCommandLinePrintWithTheSameCalibration) {
  PrivateCups cups;
  cups.AddQueue(kQueue);
  cups.SetDefault(kQueue);
  // Two files saved alike; only `calibrated` gets the calibration, so the job printed from `plain`
  // shows where each word lands with no shift.
  const std::string plain = (cups.Folder() / "plain.ini").string();
  const std::string calibrated = (cups.Folder() / "QLR0.ini").string();
  SaveSettings(plain, StandardEnvelope(), 0, 0);
  SaveSettings(calibrated, StandardEnvelope(), 0, 0);
  const CommandResult set =
      RunCommand({QUILLORA_PRINT_EXE, "--calibrate", "--shift-right", "2.5", "--shift-down", "-1.5", calibrated}, true);
  ASSERT_EQ(set.exitCode, 0) << set.output;
  EXPECT_EQ(ReadCalibration(calibrated, kQueue), (PrinterCalibration{2.5, -1.5, false}));

  SetPrinterFactory([] { return std::make_unique<QtPrinter>(); });
  ObservedForm* form = ShowForm();
  WriteFields(*form, StandardEnvelope());
  // Set before the click so that the window's print reads its calibration from the calibrated
  // file.
  IniFileName = calibrated;
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  SetPrinterFactory(nullptr);
  // The window's job is spooled first, then the calibrated and the plain tool runs, which is the
  // order jobs[0], jobs[1] and jobs[2] are read in below.
  for (const std::string& settings : {calibrated, plain}) {
    const CommandResult tool = RunCommand({QUILLORA_PRINT_EXE, settings}, true);
    ASSERT_EQ(tool.exitCode, 0) << tool.output;
  }

  const auto jobs = cups.WaitForCompletedJobs(3);
  ASSERT_EQ(jobs.size(), 3u);
  const auto window = ReadPdfText(cups.SpooledDocument(jobs[0].id));
  const auto tool = ReadPdfText(cups.SpooledDocument(jobs[1].id));
  const auto uncalibrated = ReadPdfText(cups.SpooledDocument(jobs[2].id));
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(tool.size(), 1u);
  ASSERT_EQ(uncalibrated.size(), 1u);
  ASSERT_GE(window[0].words.size(), 10u);
  ASSERT_EQ(window[0].words.size(), tool[0].words.size());
  ASSERT_EQ(window[0].words.size(), uncalibrated[0].words.size());
  for (std::size_t i = 0; i < window[0].words.size(); ++i) {
    const PdfWord& w = window[0].words[i];
    const PdfWord& t = tool[0].words[i];
    const PdfWord& u = uncalibrated[0].words[i];
    SCOPED_TRACE(w.text);
    // Window and tool place each word within 0.05 mm of each other.
    EXPECT_NEAR(w.xMin * kMmPerPoint, t.xMin * kMmPerPoint, 0.05);
    EXPECT_NEAR(w.yMin * kMmPerPoint, t.yMin * kMmPerPoint, 0.05);
    // Moved by exactly the shift, to the device pixel.
    EXPECT_NEAR((w.xMin - u.xMin) * kMmPerPoint, 2.5, 0.05);
    // The shifts keep the signs they were stored with: the right shift of 2.5 mm raises xMin, and
    // the down shift of -1.5 mm changes yMin by -1.5 mm.
    EXPECT_NEAR((w.yMin - u.yMin) * kMmPerPoint, -1.5, 0.05);
  }
}

}  // namespace
}  // namespace quillora::test
