// The list window printing an address list job by job to a private CUPS
// scheduler, and marking the rows it cannot print.
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/lists/list_window.h"
#include "app/window_test.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"

namespace quillora::test {
namespace {

// The private scheduler's queue that every list job is sent to.
constexpr char kQueue[] = "feeder";
// Names of one character each, which read back from a PDF as drawn.
const std::string kNames = "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔";
// Twenty-five names, each three bytes in UTF-8, so row r's name is kNames.substr(3 * r, 3).
constexpr std::size_t kRows = 25;
constexpr std::size_t kFirstLine = 2;  // below the header

class ListWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    // The printer factory below builds a QtPrinter bound to the same queue, so every job reaches
    // this test's scheduler.
    ListTemplate setup{StandardEnvelope(), NoticeLine::kPrinted, {}, kQueue, nullptr};
    setup.newPrinter = [](JobFollowUp followUp) {
      return std::unique_ptr<TPrinter>(std::make_unique<QtPrinter>(QtPrinterOptions{kQueue, {}}, std::move(followUp)));
    };
    window = std::make_unique<ListWindow>(std::move(setup), nullptr);
    window->show();
  }

  std::string WriteList(const std::string& text) {
    const std::filesystem::path path = cups.Folder() / "list.csv";
    // The file goes into the scheduler's own folder, which the fixture owns for the test.
    std::ofstream(path) << text;
    return path.string();
  }

  std::string NamesList() {
    std::string csv = "Name1,Addr1\n";
    for (std::size_t row = 0; row < kRows; ++row) csv += kNames.substr(3 * row, 3) + ",北京市\n";
    return WriteList(csv);
  }

  void PrintAndWait() {
    // The spy exists before printing starts, so a runFinished signal that comes early is still
    // counted.
    QSignalSpy finished(window.get(), &ListWindow::runFinished);
    window->PrintChecked();
    // Printing runs in the background; the run must still be going on return, or the wait below
    // would have nothing to wait for.
    ASSERT_TRUE(window->Printing());
    // Up to 90 seconds for the whole run to report that it finished.
    ASSERT_TRUE(finished.wait(90000));
  }

  PrivateCups cups;
  std::unique_ptr<ListWindow> window;
};

// With 10 per job, 25 rows make jobs of 10, 10 and 5 envelopes, so three jobs and page counts 10,
// 10, 5.
TEST_F(ListWindowTest, JobsOfTenHoldEveryRowOnceInRowOrderAndUncheckWhatPrinted) {
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  EXPECT_EQ(window->PerJob->value(), 10);
  EXPECT_EQ(window->CheckedRows().size(), kRows);
  PrintAndWait();
  EXPECT_TRUE(window->CheckedRows().empty());

  const auto jobs = cups.WaitForCompletedJobs(3);
  ASSERT_EQ(jobs.size(), 3u);
  std::string printed;
  const std::size_t sizes[] = {10, 10, 5};
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    EXPECT_EQ(jobs[j].queue, kQueue);
    const auto pages = ReadPdfText(cups.SpooledDocument(jobs[j].id));
    EXPECT_EQ(pages.size(), sizes[j]);
    for (const PdfPage& page : pages) {
      for (const PdfWord& word : page.words) {
        // Only three-byte words found at a multiple of 3 in kNames count, which skips the address
        // text and any match straddling two names.
        const std::size_t at = word.text.size() == 3 ? kNames.find(word.text) : std::string::npos;
        if (at != std::string::npos && at % 3 == 0) printed += word.text;
      }
    }
  }
  // Equal to kNames only if each name printed exactly once and in row order across all jobs.
  EXPECT_EQ(printed, kNames);
  EXPECT_TRUE(window->Outcome->text().contains(QString::fromUtf8("作业 3/3（第 22–26 行，5 个信封）")))
      << window->Outcome->text().toStdString();
}

TEST_F(ListWindowTest, CancellingAfterTheFirstJobLeavesTheRestCheckedForASecondTry) {
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  QObject::connect(window.get(), &ListWindow::jobDone, window.get(), [this](int job) {
    // Cancels through the progress box's button as soon as the first job has finished.
    if (job == 1) QTest::mouseClick(window->Progress->findChild<QPushButton*>(), Qt::LeftButton);
  });
  PrintAndWait();
  std::vector<std::size_t> rest(kRows - 10);
  std::iota(rest.begin(), rest.end(), kFirstLine + 10);
  EXPECT_EQ(window->CheckedRows(), rest);
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ReadPdfText(cups.SpooledDocument(jobs[0].id)).size(), 10u);
  // No second job ever reached the scheduler.
  EXPECT_EQ(cups.Jobs().size(), 1u);

  // The second try prints what is left, in one job of its own size.
  window->PerJob->setValue(20);
  // The 15 remaining rows fit under 20 per job, so this run makes exactly one job.
  PrintAndWait();
  EXPECT_TRUE(window->CheckedRows().empty());
  const auto all = cups.WaitForCompletedJobs(2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(ReadPdfText(cups.SpooledDocument(all[1].id)).size(), kRows - 10);
}

// A job that waits on a paused printer is cancelled with the run, so that a
// second try, which prints its rows, does not print them twice.
TEST_F(ListWindowTest, CancellingWhileAJobWaitsCancelsThatJob) {
  // A paused queue holds the job at the scheduler, so cancelling happens while it waits.
  cups.Pause(kQueue);
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, window.get(), [this] {
    // Clicks cancel once a job exists at the scheduler and the progress box is still there.
    if (!cups.Jobs().empty() && window->Progress) {
      QTest::mouseClick(window->Progress->findChild<QPushButton*>(), Qt::LeftButton);
    }
  });
  watch.start(50);
  PrintAndWait();
  watch.stop();
  // Nothing printed, so every row stays checked for a later try.
  EXPECT_EQ(window->CheckedRows().size(), kRows);
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, 7) << "job state";  // cancelled
  EXPECT_TRUE(window->Outcome->text().contains(QString::fromUtf8("已取消"))) << window->Outcome->text().toStdString();
}

TEST_F(ListWindowTest, BadRowsAreMarkedWithTheirLineAndReasonAndNeverChecked) {
  ASSERT_TRUE(
      window->Open(QString::fromStdString(WriteList("收信人姓名,EnvelopeLength\n赵,220\n钱,22O\n孙,230\n李,\n"))));
  // The reason for a bad row is in the table's last column.
  const int reason = window->Table->columnCount() - 1;
  // Header cells are shown in Chinese even when the CSV names the column in English.
  EXPECT_EQ(window->Table->horizontalHeaderItem(1)->text(), QString::fromUtf8("收信人姓名"));
  EXPECT_EQ(window->Table->horizontalHeaderItem(2)->text(), QString::fromUtf8("信封长度"));
  const struct {
    int row;
    const char* text;  // part of the reason; empty for a good row
  } cases[] = {
      {0, ""},
      {1, "第 3 行：信封长度“22O”不是数字"},
      {2, "第 4 行：信封尺寸与第一个可打印的行不同"},
      {3, "第 5 行：信封长度为空"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const QString shown = window->Table->item(c.row, reason)->text();
    if (*c.text) {
      EXPECT_TRUE(shown.contains(QString::fromUtf8(c.text))) << shown.toStdString();
    } else {
      EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    }
  }
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{2});
  // A range checks only the printable rows it names.
  EXPECT_FALSE(window->CheckRanges("3-"));
  EXPECT_TRUE(window->CheckedRows().empty());
  EXPECT_FALSE(window->CheckRanges("2-5"));
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{2});
  // A reversed range gets the opposite answer from the two ranges above.
  EXPECT_TRUE(window->CheckRanges("5-2"));
}

}  // namespace
}  // namespace quillora::test
