// The list window printing an address list job by job to a private CUPS
// scheduler, and marking the rows it cannot print.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <numeric>

#include <signal.h>

#include "app/lists/list_window.h"
#include "app/preview/preview_view.h"
#include "app/window_test.h"
#include "core/base/message.h"
#include "core/envelope/auto_margins.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/temp_folder.h"
#include "support/zip_archive.h"

namespace quillora::test {
namespace {

constexpr char kQueue[] = "feeder";
// Names of one character each, which read back from a PDF as drawn.
const std::string kNames = "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔";
constexpr std::size_t kRows = 25;
constexpr std::size_t kFirstLine = 2;  // below the header

class ListWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    ListTemplate setup{StandardEnvelope(), NoticeLine::kPrinted, {}, kQueue, nullptr};
    // The post office's check has a test of its own.
    setup.postal = PostalCheck::kOff;
    Start(std::move(setup));
  }

  void Start(ListTemplate setup) {
    setup.newPrinter = [](JobFollowUp followUp) {
      return std::unique_ptr<TPrinter>(std::make_unique<QtPrinter>(QtPrinterOptions{kQueue, {}}, std::move(followUp)));
    };
    window = std::make_unique<ListWindow>(std::move(setup), nullptr);
    window->show();
  }

  std::string WriteList(const std::string& text) {
    const std::filesystem::path path = cups.Folder() / "list.csv";
    std::ofstream(path) << text;
    return path.string();
  }

  std::string NamesList() {
    std::string csv = "Name1,Addr1\n";
    for (std::size_t row = 0; row < kRows; ++row) csv += kNames.substr(3 * row, 3) + ",北京市\n";
    return WriteList(csv);
  }

  void PrintAndWait() {
    QSignalSpy finished(window.get(), &ListWindow::runFinished);
    window->PrintChecked();
    ASSERT_TRUE(window->Printing());
    ASSERT_TRUE(finished.wait(90000));
  }

  PrivateCups cups;
  std::unique_ptr<ListWindow> window;
};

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
        const std::size_t at = word.text.size() == 3 ? kNames.find(word.text) : std::string::npos;
        if (at != std::string::npos && at % 3 == 0) printed += word.text;
      }
    }
  }
  EXPECT_EQ(printed, kNames);
  EXPECT_TRUE(window->Outcome->text().contains(QString::fromUtf8("作业 3/3（第 22–26 行，5 个信封）")))
      << window->Outcome->text().toStdString();
}

// Chosen in the main window, writing top to bottom carries into the list:
// each row prints on the sheet standing with its columns read in order, and
// the row's preview stands too.
TEST_F(ListWindowTest, RowsWrittenTopToBottomPrintStandingInReadingOrder) {
  ListTemplate setup{StandardEnvelope(), NoticeLine::kPrinted, {}, kQueue, nullptr};
  setup.postal = PostalCheck::kOff;
  setup.writing = Writing::kDown;
  Start(std::move(setup));
  ASSERT_TRUE(window->Open(QString::fromStdString(WriteList("Name1,Addr1\n赵一,北京市东城区\n钱二,天津市和平区\n"))));
  window->Table->selectRow(0);
  const QImage& shown = window->Preview->Image();
  ASSERT_FALSE(shown.isNull());
  EXPECT_LT(shown.width(), shown.height());
  Shoot(*window, "list_window_vertical");

  PrintAndWait();
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto document = cups.SpooledDocument(jobs[0].id);
  const std::vector<double> box = PdfMediaBox(document);
  EXPECT_NEAR((box[2] - box[0]) * 25.4 / 72, 110, 0.005);
  EXPECT_NEAR((box[3] - box[1]) * 25.4 / 72, 220, 0.005);
  QString read = QString::fromStdString(ReadPdfTextInDrawingOrder(document));
  read.remove(QRegularExpression("\\s", QRegularExpression::UseUnicodePropertiesOption));
  // The recipient's postcode across, the columns from the right, the
  // sender's postcode; page after page.
  const std::string sender = "上海市浦东新区世纪大道100号李四200120";
  EXPECT_EQ(read.toStdString(), "100080北京市东城区赵一" + std::string(kDefaultNameWord) + sender +
                                    "100080天津市和平区钱二" + std::string(kDefaultNameWord) + sender);
}

TEST_F(ListWindowTest, CancellingAfterTheFirstJobLeavesTheRestCheckedForASecondTry) {
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  QObject::connect(window.get(), &ListWindow::jobDone, window.get(), [this](int job) {
    if (job == 1) QTest::mouseClick(window->Progress->findChild<QPushButton*>(), Qt::LeftButton);
  });
  PrintAndWait();
  std::vector<std::size_t> rest(kRows - 10);
  std::iota(rest.begin(), rest.end(), kFirstLine + 10);
  EXPECT_EQ(window->CheckedRows(), rest);
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ReadPdfText(cups.SpooledDocument(jobs[0].id)).size(), 10u);
  EXPECT_EQ(cups.Jobs().size(), 1u);

  // The second try prints what is left, in one job of its own size.
  window->PerJob->setValue(20);
  PrintAndWait();
  EXPECT_TRUE(window->CheckedRows().empty());
  const auto all = cups.WaitForCompletedJobs(2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(ReadPdfText(cups.SpooledDocument(all[1].id)).size(), kRows - 10);
}

// A job that waits on a paused printer is cancelled with the run, so that a
// second try, which prints its rows, does not print them twice.
TEST_F(ListWindowTest, CancellingWhileAJobWaitsCancelsThatJob) {
  cups.Pause(kQueue);
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, window.get(), [this] {
    if (!cups.Jobs().empty() && window->Progress) {
      QTest::mouseClick(window->Progress->findChild<QPushButton*>(), Qt::LeftButton);
    }
  });
  watch.start(50);
  PrintAndWait();
  watch.stop();
  EXPECT_EQ(window->CheckedRows().size(), kRows);
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, 7) << "job state";  // cancelled
  EXPECT_TRUE(window->Outcome->text().contains(QString::fromUtf8("已取消"))) << window->Outcome->text().toStdString();
}

// What the window's table shows in a cell, and whether the row has a box to check.
QString Cell(const ListWindow& window, int row, int column) {
  return window.Rows().data(window.Rows().index(row, column), Qt::DisplayRole).toString();
}
bool Checkable(const ListWindow& window, int row) {
  return window.Rows().flags(window.Rows().index(row, ListModel::kLineColumn)) & Qt::ItemIsUserCheckable;
}
QString Tr(const char* source) { return QCoreApplication::translate("quillora-print", source); }

// A list whose rows are wrong in every way a row can be: each one is marked
// with its line and why and cannot be checked; every good row can.
TEST_F(ListWindowTest, BadRowsAreMarkedWithTheirLineAndReasonAndNeverChecked) {
  ASSERT_TRUE(window->Open(QString::fromStdString(
      WriteList("收信人姓名,EnvelopeLength,收信人邮编\n赵,220,100080\n钱,22O,100080\n孙,230,100080\n李,,100080\n"
                "周,220,100080,多\n吴,220\n郑,220,5100\n"))));
  EXPECT_EQ(window->Rows().headerData(ListModel::kFirstValueColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8("收信人姓名"));
  EXPECT_EQ(window->Rows().headerData(ListModel::kFirstValueColumn + 1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8("信封长度"));
  const struct {
    int row;
    bool checkable;
    QString text;  // part of the note; empty for a good row
  } cases[] = {
      {0, true, ""},
      {1, false, QString::fromUtf8("第 3 行：信封长度“22O”不是数字")},
      {2, false, QString::fromUtf8("第 4 行：信封尺寸与第一个可打印的行不同")},
      {3, false, QString::fromUtf8("第 5 行：信封长度为空")},
      {4, false,
       Tr("row %1: %2").arg("6", QString::fromStdString(Message("has %1 values for %2 columns", {"4", "3"})))},
      {5, false,
       Tr("row %1: %2").arg("7", QString::fromStdString(Message("has %1 values for %2 columns", {"2", "3"})))},
      // Prints, with a word about the postcode.
      {6, true,
       Tr("row %1, %2: %3")
           .arg("8", QString::fromUtf8("收信人邮编"),
                QString::fromStdString(Message("'%1' has %2 digits, not six; it may have lost its leading zeros (%3)",
                                               {"5100", "4", "005100"})))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const QString shown = Cell(*window, c.row, ListModel::kNoteColumn);
    EXPECT_EQ(Checkable(*window, c.row), c.checkable);
    if (!c.text.isEmpty()) {
      EXPECT_TRUE(shown.contains(c.text)) << shown.toStdString();
    } else {
      EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    }
  }
  EXPECT_EQ(Cell(*window, 4, ListModel::kFirstValueColumn), QString::fromUtf8("周"));
  EXPECT_EQ(window->CheckedRows(), (std::vector<std::size_t>{2, 8}));
  // A range checks only the printable rows it names.
  EXPECT_FALSE(window->CheckRanges("3-"));
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{8});
  EXPECT_FALSE(window->CheckRanges("2-5"));
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{2});
  EXPECT_TRUE(window->CheckRanges("5-2"));
  // Nor does a click on a bad row's line check it.
  QAbstractItemModel* model = window->Table->model();
  EXPECT_FALSE(model->setData(model->index(1, ListModel::kLineColumn), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{2});

  // A spreadsheet's number postcode that lost its zeros marks its row alone.
  const std::string sheet = (cups.Folder() / "zeros.xlsx").string();
  test::WriteZip(sheet, test::Xlsx({{"Name1", "Postcode1"}, {"a", "#10010"}, {"b", "#100080"}}));
  ASSERT_TRUE(window->Open(QString::fromStdString(sheet)));
  EXPECT_FALSE(Checkable(*window, 0));
  EXPECT_TRUE(Cell(*window, 0, ListModel::kNoteColumn)
                  .contains(QString::fromStdString(
                      Message("%1: the number %2 has fewer than six digits; format its cells as 000000 or as text",
                              {"Postcode1", "10010"}))));
  EXPECT_EQ(window->CheckedRows(), std::vector<std::size_t>{3});
}

// Before printing, each row is warned of what the post office's machines
// would misread and of a postcode of another province; the row is checked
// and prints all the same. A 称谓 column gives each row its word after the
// name, a blank cell the window's.
TEST_F(ListWindowTest, ThePreCheckWarnsOnRowsAndTheWordColumnWordsEachEnvelope) {
  ListTemplate setup{StandardEnvelope(), NoticeLine::kLeftOut, {}, kQueue, nullptr};
  PostalLayoutCommand(setup.fields, [](const Texts&) {});
  setup.nameWord = "台启";
  Start(std::move(setup));
  ASSERT_TRUE(window->Open(
      QString::fromStdString(WriteList("姓名,地址,邮编,称谓\n赵,北京市海淀区,100080,亲启\n钱,北京市海淀区,200001,\n"
                                       "孙,北京市海淀区,100080,none\n李,北京市海淀区,100080,敬启者\n"))));
  EXPECT_EQ(window->Rows().headerData(ListModel::kFirstValueColumn + 3, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8("称谓"));
  EXPECT_TRUE(Cell(*window, 0, ListModel::kNoteColumn).isEmpty())
      << Cell(*window, 0, ListModel::kNoteColumn).toStdString();
  EXPECT_TRUE(
      Cell(*window, 1, ListModel::kNoteColumn).contains(QString::fromUtf8("收信人邮编是上海的邮编，而地址在北京")))
      << Cell(*window, 1, ListModel::kNoteColumn).toStdString();
  EXPECT_TRUE(Cell(*window, 3, ListModel::kNoteColumn)
                  .contains(QString::fromStdString(Message("'%1' is no word after a name", {"敬启者"}))))
      << Cell(*window, 3, ListModel::kNoteColumn).toStdString();
  EXPECT_FALSE(Checkable(*window, 3));
  EXPECT_TRUE(window->FileLabel->text().contains(QString::fromUtf8("其中 1 行的信封有提醒")))
      << window->FileLabel->text().toStdString();
  EXPECT_EQ(window->CheckedRows(), (std::vector<std::size_t>{2, 3, 4}));
  PrintAndWait();

  const auto jobs = cups.WaitForCompletedJobs(1);
  const auto pages = ReadPdfText(cups.SpooledDocument(jobs.at(0).id));
  ASSERT_EQ(pages.size(), 3u);
  const char* const words[] = {"亲启", "台启", ""};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::string text;
    for (const PdfWord& word : pages[p].words) text += word.text + " ";
    if (*words[p]) {
      EXPECT_NE(text.find(words[p]), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("启"), std::string::npos) << text;
      EXPECT_EQ(text.find("收"), std::string::npos) << text;
    }
  }
}

TEST_F(ListWindowTest, ChecksAllNoneTheOthersOrARangeThatSaysWhatItCouldNotTake) {
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  EXPECT_TRUE(window->PrinterLabel->text().contains(kQueue)) << window->PrinterLabel->text().toStdString();
  QTest::mouseClick(window->BtnNone, Qt::LeftButton);
  EXPECT_TRUE(window->CheckedRows().empty());
  ASSERT_FALSE(window->CheckRanges("2-20,35"));
  EXPECT_EQ(window->RangeNote->text(), Tr("rows %1 are not in the list (rows %2 to %3)").arg("35", "2", "26"));
  std::vector<std::size_t> rest(kRows - 19);
  std::iota(rest.begin(), rest.end(), 21);
  QTest::mouseClick(window->BtnInvert, Qt::LeftButton);
  EXPECT_EQ(window->CheckedRows(), rest);
  QTest::mouseClick(window->BtnAll, Qt::LeftButton);
  EXPECT_EQ(window->CheckedRows().size(), kRows);
  ASSERT_FALSE(window->CheckRanges("2-26"));
  EXPECT_TRUE(window->RangeNote->text().isEmpty()) << window->RangeNote->text().toStdString();
}

// The scheduler stops answering while a job waits: what became of it is not
// known, so its rows are neither printed nor checked for a second try that
// could print them twice, and the window says to look first.
TEST_F(ListWindowTest, AJobWhoseOutcomeIsUnknownLeavesItsRowsUnknownAndUnchecked) {
  cups.Pause(kQueue);
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  QSignalSpy finished(window.get(), &ListWindow::runFinished);
  bool stopped = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
    // Once the job is sent and waits; the window sends it off its thread.
    if (!stopped && window->Progress && window->Progress->labelText().contains(QString::fromUtf8("等待打印"))) {
      stopped = ::kill(cups.Pid(), SIGSTOP) == 0;
    }
  });
  watch.start(50);
  window->PrintChecked();
  const bool over = finished.wait(60000);
  watch.stop();
  ::kill(cups.Pid(), SIGCONT);
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(over);
  for (int row = 0; row < static_cast<int>(kRows); ++row) {
    SCOPED_TRACE(row);
    const ListChoice& rows = window->Rows().choice();
    const auto at = static_cast<std::size_t>(row);
    EXPECT_EQ(rows.outcome(at), row < 10 ? RowOutcome::kUnknown : RowOutcome::kNone);
    EXPECT_EQ(rows.checked(at), row >= 10);
    if (row < 10) {
      EXPECT_EQ(Cell(*window, row, ListModel::kNoteColumn),
                Tr("unknown whether it printed: look at the printer before printing it again"));
    }
  }
  EXPECT_TRUE(window->Outcome->text().contains(
      Tr("its rows are left unchecked; look at the printer before printing them again")))
      << window->Outcome->text().toStdString();
  Shoot(*window, "list-unknown");
  const auto jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // Looked at, the rows can be checked again.
  QAbstractItemModel* model = window->Table->model();
  EXPECT_TRUE(model->setData(model->index(0, ListModel::kLineColumn), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(window->CheckedRows().front(), kFirstLine);
}

// The count per job is the one used last, from the settings file's window
// section, and the window names its printer.
TEST_F(ListWindowTest, TheCountPerJobIsKeptForTheNextStart) {
  const std::string settings = (cups.Folder() / "QLR0.ini").string();
  const auto open = [&] {
    ListTemplate setup{StandardEnvelope(), NoticeLine::kPrinted, settings, kQueue, nullptr};
    setup.newPrinter = [](JobFollowUp followUp) {
      return std::unique_ptr<TPrinter>(std::make_unique<QtPrinter>(QtPrinterOptions{kQueue, {}}, std::move(followUp)));
    };
    window = std::make_unique<ListWindow>(std::move(setup), nullptr);
    window->show();
  };
  open();
  EXPECT_EQ(window->PerJob->value(), 10);
  ASSERT_TRUE(window->Open(QString::fromStdString(NamesList())));
  window->PerJob->setValue(20);
  PrintAndWait();
  EXPECT_EQ(cups.WaitForCompletedJobs(2).size(), 2u);
  EXPECT_NE(ReadFile(settings).find("[Window]\nPerJob=20\n"), std::string::npos) << ReadFile(settings);
  open();
  EXPECT_EQ(window->PerJob->value(), 20);
}

}  // namespace
}  // namespace quillora::test
