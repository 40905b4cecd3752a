// What the window's status bar says of a Print, followed from the event
// loop, and the notice line left out by the window's own choice.
#include <cups/cups.h>

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>

#include "app/queue_window_test.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

constexpr char kQueue[] = "envelopes";

class JobFeedbackTest : public QueueWindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
  }

  // A printing window holding the standard envelope.
  ObservedForm* ShowPrintingForm() {
    ObservedForm* form = QueueWindowTest::ShowPrintingForm();
    WriteFields(*form, StandardEnvelope());
    return form;
  }

  static std::string Line(const TForm1& form) { return form.StatusJob->FullText().toStdString(); }

  // The job line once it holds `part`: the window finds out by itself while
  // the event loop runs.
  static std::string LineOnceItSays(const TForm1& form, const std::string& part) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Line(form).find(part) != std::string::npos; }, 20000))
        << Line(form) << " never said " << part;
    return Line(form);
  }

  // The words of the last job's document, each followed by a blank.
  std::string TextOfLastJob() const {
    const std::vector<CupsJob> jobs = cups.Jobs();
    std::string text;
    for (const PdfPage& page : ReadPdfText(cups.SpooledDocument(jobs.back().id))) {
      for (const PdfWord& word : page.words) text += word.text + " ";
    }
    return text;
  }

  // The words of the last job's document that belong to the notice line.
  std::size_t NoticeWordsOfLastJob() const {
    const std::vector<CupsJob> jobs = cups.Jobs();
    const std::vector<PdfPage> pages = ReadPdfText(cups.SpooledDocument(jobs.back().id));
    EXPECT_EQ(pages.size(), 1u);
    const auto& words = pages.at(0).words;
    EXPECT_GE(words.size(), 6u);
    return std::count_if(words.begin(), words.end(),
                         [](const PdfWord& word) { return word.text.find("免费下载") != std::string::npos; });
  }
};

// A queue that knows no sizes takes the sheet as it is; CUPS's generic
// PostScript description has none the size of a DL envelope's sheet, and
// margins that a text at 2 mm from the top starts in.
TEST_F(JobFeedbackTest, PrintSaysTheJobItsSizeFeedAndMarginsAndThenItsCompletion) {
  cups.AddDriverQueue("generic", "drv:///sample.drv/generic.ppd");
  EnvelopeFields inMargin = StandardEnvelope();
  inMargin.Addr1Up = "2";
  const struct {
    const char* chosen;
    const char* queue;
    EnvelopeFields fields;
    std::string said;  // after the job's state
  } cases[] = {
      {"", kQueue, StandardEnvelope(), "纸张 120 x 220 毫米，原样送出（该打印机不区分纸张）"},
      {"generic", "generic", inMargin,
       "“北京市海淀区中关村大街1号”从 14 x 2 毫米处开始，落在打印机不能打印的上边距（4.2 毫米）内；"
       "纸张 iso_c5_162x229mm（161.93 x 228.95 毫米）：打印机没有 120 x 220 毫米的纸张，这是能容纳它的最小尺寸，"
       "信封印在其左上角；进纸 manual，默认介质类型"},
  };
  ObservedForm* form = ShowPrintingForm();
  // What the post office's check adds to the line has a test of its own.
  form->G1->setChecked(false);
  EXPECT_EQ(Line(*form), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    form->ChoosePrinter(c.chosen);
    WriteFields(*form, c.fields);
    QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
    EXPECT_TRUE(messages.boxes.empty());
    const std::string job = "作业 " + std::string(c.queue) + "-" + std::to_string(cups.Jobs().back().id);
    // Handed over, the Print is done; what becomes of the job comes later.
    EXPECT_EQ(Line(*form), job + " 已送出；" + c.said);
    EXPECT_EQ(LineOnceItSays(*form, "已完成"), job + " 已完成；" + c.said);
    EXPECT_EQ(form->StatusPrinter->text().toStdString(),
              "打印机：" + std::string(c.queue) + "（" + (*c.chosen ? "" : "默认，") + "就绪）");
  }
  // The line never widens the window; the whole of it, a part to a line, is
  // its tool tip.
  EXPECT_EQ(form->width(), 620);
  QString parts = form->StatusJob->FullText();
  parts.replace(Utf8("已完成；"), Utf8("已完成\n")).replace(Utf8("内；"), Utf8("内\n"));
  EXPECT_EQ(form->StatusJob->toolTip(), parts);
  EXPECT_LT(form->StatusJob->fontMetrics().horizontalAdvance(form->StatusJob->text()),
            form->StatusJob->contentsRect().width() + 1);
  EXPECT_TRUE(form->StatusJob->text().endsWith(Utf8("…")));
}

TEST_F(JobFeedbackTest, AHeldJobIsFollowedUntilSomeoneCancelsItAndARejectingQueueIsSaidWithTheBox) {
  cups.Pause(kQueue);
  ObservedForm* form = ShowPrintingForm();
  form->G1->setChecked(false);  // its warnings have a test of their own
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  const int id = cups.Jobs().at(0).id;
  const std::string paused = "打印机 envelopes 已暂停，作业要等它恢复后才打印；作业 envelopes-" + std::to_string(id);
  EXPECT_TRUE(Line(*form).starts_with(paused + " 已送出；")) << Line(*form);
  EXPECT_TRUE(LineOnceItSays(*form, "等待打印").starts_with(paused + " 等待打印；")) << Line(*form);

  ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue, id, 0), IPP_STATUS_OK) << cupsLastErrorString();
  // With the scheduler's reason.
  EXPECT_TRUE(LineOnceItSays(*form, "已取消").starts_with(paused + " 已取消（")) << Line(*form);

  // Refused by the queue: the box says why, the line what was known before.
  cups.SetAccepting(kQueue, false);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(Line(*form).starts_with(
      "打印机 envelopes 已暂停，作业要等它恢复后才打印；打印机 envelopes 拒绝作业；未能打印；纸张"))
      << Line(*form);
}

// A scheduler that stops answering leaves the window working: the job's
// state is asked off the window's thread, and followed again once it answers.
TEST_F(JobFeedbackTest, TheWindowKeepsWorkingWhileTheSchedulerDoesNotAnswer) {
  cups.Pause(kQueue);
  ObservedForm* form = ShowPrintingForm();
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  LineOnceItSays(*form, "等待打印");
  ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
  // A question waits up to 5 s for a scheduler; asked on the window's
  // thread, every 300 ms, it would leave these ticks next to none.
  int ticks = 0;
  QTimer tick;
  tick.setInterval(50);
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start();
  QTest::qWait(2000);
  ::kill(cups.Pid(), SIGCONT);
  EXPECT_GE(ticks, 20);
  ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, kQueue, cups.Jobs().at(0).id, 0), IPP_STATUS_OK) << cupsLastErrorString();
  LineOnceItSays(*form, "已取消");
}

// The window measures with quillora-print's check, and says the same.
TEST_F(JobFeedbackTest, ATextPastTheEnvelopesEdgeIsNamedWithTheCommandLinesMeasure) {
  EnvelopeFields fields = StandardEnvelope();
  fields.Addr1 = ToTexts("北京市海淀区中关村大街1号北京市海淀区中关村大街1号北京市海淀区中关村大街1号北京市海淀区");
  const std::string settings = (cups.Folder() / "QLR0.ini").string();
  SaveSettings(settings, fields, 269, 175);
  const CommandResult tool =
      RunCommand({QUILLORA_PRINT_EXE, "--pdf", (cups.Folder() / "tool.pdf").string(), settings}, true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const QRegularExpressionMatch said = QRegularExpression("Addr1 runs ([0-9.]+) mm past the envelope's right edge")
                                           .match(QString::fromStdString(tool.output));
  ASSERT_TRUE(said.hasMatch()) << tool.output;

  ObservedForm* form = ShowPrintingForm();
  WriteFields(*form, fields);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_NE(Line(*form).find(" 已送出；收信人地址超出信封右边缘 " + said.captured(1).toStdString() + " 毫米；"),
            std::string::npos)
      << Line(*form);
  // The next Print says only its own.
  WriteFields(*form, StandardEnvelope());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_EQ(Line(*form).find("超出"), std::string::npos) << Line(*form);
}

TEST_F(JobFeedbackTest, TheNoticeLineToggleLeavesItOutOfTheJobAndComesBackWithTheSettingsFile) {
  const std::string path = (cups.Folder() / "QLR0.ini").string();
  ObservedForm* form = ShowPrintingForm();
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  cups.WaitForCompletedJobs(1);
  EXPECT_EQ(NoticeWordsOfLastJob(), 1u);

  form->D1->trigger();
  EXPECT_FALSE(form->D1->isChecked());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  cups.WaitForCompletedJobs(2);
  EXPECT_EQ(NoticeWordsOfLastJob(), 0u);
  form->TForm1::SaveSettings(path);
  EXPECT_TRUE(ReadFile(path).ends_with("[Window]\nNoticeLine=0\n")) << ReadFile(path);
  EXPECT_FALSE(ReadSettings(path)->noticeLine);

  // After a restart, still left out.
  Application::Instance().DestroyForms();
  ObservedForm* again = ShowPrintingForm();
  again->TForm1::LoadSettings(path);
  EXPECT_FALSE(again->D1->isChecked());
  QTest::mouseClick(again->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  cups.WaitForCompletedJobs(3);
  EXPECT_EQ(NoticeWordsOfLastJob(), 0u);

  // quillora-print keeps to its own option, whatever the window chose.
  for (const bool leftOut : {false, true}) {
    std::vector<std::string> args = {QUILLORA_PRINT_EXE, "-P", kQueue, path};
    if (leftOut) args.insert(args.begin() + 1, "--no-notice");
    const CommandResult tool = RunCommand(args, true);
    ASSERT_EQ(tool.exitCode, 0) << tool.output;
    EXPECT_EQ(NoticeWordsOfLastJob(), leftOut ? 0u : 1u);
  }

  again->D1->trigger();
  again->TForm1::SaveSettings(path);
  EXPECT_TRUE(ReadSettings(path)->noticeLine);
}

// The post office's check is on at first: the status line names what lies
// in its zones, and the margins for the post office clear them. Off, it
// names nothing. The word after the name chosen reaches the job. Both are
// kept in the window's section, apart from [Config], and come back.
TEST_F(JobFeedbackTest, ThePostalCheckAndTheWordAfterTheNameReachTheJobAndComeBackWithTheSettingsFile) {
  const std::string path = (cups.Folder() / "QLR0.ini").string();
  const std::string zone = "落在邮政条码区内，该区应保持空白";
  ObservedForm* form = ShowPrintingForm();
  EXPECT_TRUE(form->G1->isChecked());
  EXPECT_EQ(form->ChosenNameWord(), "收");
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_NE(Line(*form).find("；发信人姓名" + zone + "；提示行" + zone + "；"), std::string::npos) << Line(*form);
  cups.WaitForCompletedJobs(1);
  EXPECT_NE(TextOfLastJob().find("收"), std::string::npos) << TextOfLastJob();

  // The sender moved out of the barcode zone; the notice line, which
  // always stands in it, left out.
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  QTest::mouseClick(form->BtnPostalLayout, Qt::LeftButton);
  EXPECT_EQ(form->EdAddr2Up->text(), "75");
  form->D1->trigger();
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_EQ(Line(*form).find("邮政"), std::string::npos) << Line(*form);
  cups.WaitForCompletedJobs(2);

  // Off, and another word: the standard margins again warn of nothing.
  QTest::mouseClick(form->BtnAutoLeft, Qt::LeftButton);
  form->D1->trigger();
  form->G1->trigger();
  QAction* const qinQi = form->W1->actions().at(2);
  EXPECT_EQ(qinQi->text(), Utf8("亲启"));
  qinQi->trigger();
  EXPECT_EQ(form->ChosenNameWord(), "亲启");
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(Line(*form).find("邮政"), std::string::npos) << Line(*form);
  cups.WaitForCompletedJobs(3);
  const std::string text = TextOfLastJob();
  EXPECT_NE(text.find("亲启"), std::string::npos) << text;
  EXPECT_EQ(text.find("收"), std::string::npos) << text;

  form->TForm1::SaveSettings(path);
  EXPECT_TRUE(ReadFile(path).ends_with("PostalCheck=0\nNameWord=" + ToTexts("亲启") + "\n")) << ReadFile(path);
  Application::Instance().DestroyForms();
  ObservedForm* again = ShowPrintingForm();
  again->TForm1::LoadSettings(path);
  EXPECT_FALSE(again->G1->isChecked());
  EXPECT_TRUE(again->W1->actions().at(2)->isChecked());
  EXPECT_EQ(again->ChosenNameWord(), "亲启");
  // "None" is a choice of its own.
  again->W1->actions().back()->trigger();
  EXPECT_EQ(again->ChosenNameWord(), "");
  again->TForm1::SaveSettings(path);
  EXPECT_EQ(ReadSettings(path)->nameWord, "");
}

}  // namespace
}  // namespace quillora::test
