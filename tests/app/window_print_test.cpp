// The window printing through the real printing service: to a private CUPS
// scheduler, and to a PDF file compared with quillora-print's.
#include <filesystem>

#include "app/queue_window_test.h"
#include "core/settings/settings.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

constexpr char kQueue[] = "envelopes";
constexpr double kMmPerPoint = 25.4 / 72;

class WindowPrintTest : public QueueWindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
  }

  static void InstallPrinter(const QtPrinterOptions& options = {}) {
    SetPrinterFactory([options] { return std::make_unique<QtPrinter>(options); });
  }
};

TEST_F(WindowPrintTest, PrintButtonSendsOneEnvelopeToTheDefaultDestinationAsItIsAtEachPrint) {
  ObservedForm* form = ShowPrintingForm();
  WriteFields(*form, StandardEnvelope());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, kQueue);
  EXPECT_EQ(jobs[0].Attribute("media"), "Custom.120x220mm");
  EXPECT_EQ(ReadPdfText(cups.SpooledDocument(jobs[0].id)).size(), 1u);

  // With no printer chosen, a new default takes the next Print, and the
  // status bar says so.
  cups.AddQueue("other");
  cups.SetDefault("other");
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  jobs = cups.WaitForCompletedJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].queue, "other");
  EXPECT_EQ(form->StatusPrinter->text(), Utf8("打印机：other（默认，就绪）"));
}

TEST_F(WindowPrintTest, WindowAndCommandLinePrintTheSameSettingsAlike) {
  EnvelopeFields fields = StandardEnvelope();
  fields.Name2 = ToTexts("  李四");  // blanks that the file must keep
  fields.Addr2 = ToTexts("上海市=浦东新区世纪大道100号");
  const std::filesystem::path settings = cups.Folder() / "QLR0.ini";
  SaveSettings(settings.string(), fields, 269, 175);

  const std::filesystem::path fromWindow = cups.Folder() / "window.pdf";
  InstallPrinter({{}, fromWindow});
  ObservedForm* form = ShowForm();
  // The window's own loading; the observed form keeps away from the default file.
  form->TForm1::LoadSettings(settings.string());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());

  const std::filesystem::path fromTool = cups.Folder() / "tool.pdf";
  const CommandResult tool = RunCommand({QUILLORA_PRINT_EXE, "--pdf", fromTool.string(), settings.string()}, true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  EXPECT_TRUE(cups.Jobs().empty());

  const std::vector<PdfPage> window = ReadPdfText(fromWindow), printed = ReadPdfText(fromTool);
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(window[0].width, printed[0].width);
  EXPECT_EQ(window[0].height, printed[0].height);
  // Not two blank pages.
  EXPECT_GE(window[0].words.size(), 10u);
  ASSERT_EQ(window[0].words.size(), printed[0].words.size());
  for (std::size_t i = 0; i < window[0].words.size(); ++i) {
    const PdfWord& a = window[0].words[i];
    const PdfWord& b = printed[0].words[i];
    SCOPED_TRACE(a.text);
    EXPECT_EQ(a.text, b.text);
    for (const auto& [p, q] : {std::pair{a.xMin, b.xMin}, {a.yMin, b.yMin}, {a.xMax, b.xMax}, {a.yMax, b.yMax}}) {
      EXPECT_NEAR(p * kMmPerPoint, q * kMmPerPoint, 0.05);
    }
  }
}

}  // namespace
}  // namespace quillora::test
