// The status bar follows the printer by itself, and a job until the
// scheduler is done with it; nothing the window asks of a scheduler that has
// stopped answering holds its event loop up.
#include <cups/cups.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/job_feedback.h"
#include "app/lists/list_window.h"
#include "app/preview/preview_dock.h"
#include "app/printer_dialog.h"
#include "app/queue_window_test.h"
#include "platform/output/qt_printer.h"
#include "platform/scheduler/job_question.h"
#include "support/envelopes.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

constexpr char kQueue[] = "envelopes";

class PrinterStateTest : public QueueWindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
  }

  static std::string Printer(const TForm1& form) { return form.StatusPrinter->text().toStdString(); }
  static std::string Line(const TForm1& form) { return form.StatusJob->FullText().toStdString(); }

  // What `said` reads once it holds `part`, waiting with the event loop
  // running and nothing else done: no Print, no click.
  static std::string OnceItSays(const std::function<std::string()>& said, const std::string& part, int within) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return said().find(part) != std::string::npos; }, within))
        << said() << " never said " << part;
    return said();
  }

  static void Admin(const std::vector<std::string>& argv) {
    const CommandResult done = RunCommand(argv, true);
    ASSERT_EQ(done.exitCode, 0) << done.output;
  }
};

TEST_F(PrinterStateTest, PausedResumedAndRejectingReachTheStatusBarWithTheirReasons) {
  ObservedForm* form = ShowPrintingForm();
  EXPECT_EQ(Printer(*form), "打印机：envelopes（默认，就绪）");
  const auto printer = [form] { return Printer(*form); };
  const struct {
    std::vector<std::string> command;
    const char* said;
  } steps[] = {
      {{"cupsdisable", kQueue}, "打印机：envelopes（默认，已暂停）"},
      {{"cupsenable", kQueue}, "打印机：envelopes（默认，就绪）"},
      {{"cupsdisable", "-r", "换墨粉", kQueue}, "打印机：envelopes（默认，已暂停：换墨粉）"},
      {{"cupsenable", kQueue}, "打印机：envelopes（默认，就绪）"},
      {{"cupsreject", "-r", "下班了", kQueue}, "打印机：envelopes（默认，就绪，拒绝作业：下班了）"},
      {{"cupsaccept", kQueue}, "打印机：envelopes（默认，就绪）"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command.front());
    Admin(step.command);
    EXPECT_EQ(OnceItSays(printer, step.said, 2000), step.said);
  }
}

// The scheduler stops a job whose device fails, and may still go on with it
// or cancel it: the window follows it past "stopped".
TEST_F(PrinterStateTest, AStoppedJobIsFollowedUntilItIsCancelled) {
  cups.AddDriverQueue("broken", "drv:///sample.drv/generic.ppd");
  std::filesystem::create_directory(cups.DeviceOutput("broken"));
  ObservedForm* form = ShowPrintingForm();
  form->ChoosePrinter("broken");
  WriteFields(*form, StandardEnvelope());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  const int id = cups.Jobs().back().id;
  const auto line = [form] { return Line(*form); };
  const std::string job = "作业 broken-" + std::to_string(id);
  EXPECT_EQ(OnceItSays(line, " 已停止", 20000).rfind(job + " 已停止", 0), 0u) << Line(*form);
  ASSERT_EQ(cupsCancelJob2(CUPS_HTTP_DEFAULT, "broken", id, 0), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(OnceItSays(line, " 已取消", 3000).rfind(job + " 已取消", 0), 0u) << Line(*form);
}

// How long this thread has waited, runnable, for a processor, in ms: on a
// busy machine the kernel holds a thread back that way, which is no stall of
// the program's making.
qint64 RunQueueWait() {
  std::ifstream stats("/proc/thread-self/schedstat");
  long long running = 0, waiting = 0;
  stats >> running >> waiting;
  return waiting / 1000000;
}

// The longest time between two ticks of the event loop while `act` runs and
// the scheduler is stopped, for `during` ms, less the time the thread waited
// for a processor meanwhile.
class StallWatch {
 public:
  StallWatch() {
    tick_.setInterval(5);
    QObject::connect(&tick_, &QTimer::timeout, [this] { Tick(); });
  }
  qint64 Measure(const std::function<void()>& act, int during) {
    clock_.start();
    waited_ = RunQueueWait();
    longest_ = 0;
    tick_.start();
    act();
    QTest::qWait(during);
    tick_.stop();
    Tick();
    return longest_;
  }

 private:
  void Tick() {
    const qint64 waited = RunQueueWait();
    longest_ = std::max(longest_, clock_.restart() - (waited - waited_));
    waited_ = waited;
  }

  QTimer tick_;
  QElapsedTimer clock_;
  qint64 waited_ = 0;
  qint64 longest_ = 0;
};

TEST_F(PrinterStateTest, AStoppedSchedulerNeverStallsTheWindow) {
  ObservedForm* form = ShowPrintingForm();
  WriteFields(*form, StandardEnvelope());
  form->Preview1->Refresh();
  QTest::qWait(300);  // the preview's medium and the printer's state known
  // A held job, for the cancel.
  cups.Pause(kQueue);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  const int id = cups.Jobs().back().id;
  // Made once before, as a dialog's first making in a process takes a while
  // of its own.
  QTimer::singleShot(100, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  form->R1->trigger();
  // A list run whose job waits on the paused printer, for its cancel.
  const std::filesystem::path csv = cups.Folder() / "list.csv";
  std::ofstream(csv) << "Name1,Addr1\n张三,北京市\n李四,上海市\n";
  ListTemplate setup{StandardEnvelope(), NoticeLine::kPrinted, {}, kQueue, nullptr};
  setup.newPrinter = [](JobFollowUp followUp) {
    return std::unique_ptr<TPrinter>(std::make_unique<QtPrinter>(QtPrinterOptions{kQueue, {}}, std::move(followUp)));
  };
  ListWindow list(std::move(setup), nullptr);
  list.show();
  ASSERT_TRUE(list.Open(QString::fromStdString(csv.string())));
  QSignalSpy listOver(&list, &ListWindow::runFinished);
  list.PrintChecked();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cups.Jobs().size() == 2; }, 20000));
  QTest::qWait(2 * JobFeedback::kPollMilliseconds);  // followed as it waits
  ASSERT_TRUE(list.Printing() && list.Progress) << list.Outcome->text().toStdString();

  ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
  StallWatch watch;
  // The list's cancel, answered once the scheduler is back within the 5 s a
  // cancel is given.
  {
    SCOPED_TRACE("list cancel");
    EXPECT_LT(watch.Measure(
                  [&list] {
                    QTest::mouseClick(list.Progress->findChild<QPushButton*>(), Qt::LeftButton);
                    QTimer::singleShot(700, &list, [&list] { Shoot(list, "list-cancelling"); });
                  },
                  1500),
              100);
  }
  ::kill(cups.Pid(), SIGCONT);
  // The list's job was cancelled, not left to print behind a second try.
  ASSERT_TRUE(listOver.wait(15000));
  EXPECT_TRUE(list.Outcome->text().contains(QString::fromUtf8("已取消"))) << list.Outcome->text().toStdString();
  EXPECT_EQ(list.Rows().choice().Checked().size(), 2u);
  Shoot(list, "list-cancelled");
  list.close();

  ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
  bool sendingShown = false, stalledShown = false;
  const pid_t scheduler = cups.Pid();
  const struct {
    const char* path;
    std::function<void()> act;
  } paths[] = {
      // A new sheet: its medium is asked of the printer.
      {"preview", [form] { form->EdEnvelopeLength->setText("230"); }},
      {"printer dialog",
       [form] {
         QTimer::singleShot(300, [] {
           if (auto* dialog = qobject_cast<PrinterDialog*>(QApplication::activeModalWidget())) dialog->reject();
         });
         form->R1->trigger();
       }},
      // Its own timer, and a return to the window.
      {"status line",
       [form] {
         QEvent activate(QEvent::WindowActivate);
         QCoreApplication::sendEvent(form, &activate);
       }},
      {"cancel off the thread", [id] { CancelJobOffThisThread(id); }},
      // The scheduler answers again once the Print has waited a while.
      {"Print",
       [&, form] {
         QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->BtnPrint, Qt::LeftButton); });
         QTimer::singleShot(700, form, [&, form] {
           sendingShown = !form->BtnPrint->isEnabled() && !form->N1->isEnabled() &&
                          Line(*form).find("正在送出作业") != std::string::npos;
           stalledShown = Printer(*form) == "打印机：envelopes（打印服务没有应答）";
           Shoot(*form, "sending-stalled");
         });
         QTimer::singleShot(1400, [scheduler] { ::kill(scheduler, SIGCONT); });
       }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.path);
    EXPECT_LT(watch.Measure(path.act, 1500), 100);
  }
  ::kill(cups.Pid(), SIGCONT);
  EXPECT_TRUE(sendingShown) << Line(*form);
  EXPECT_TRUE(stalledShown);
  // The window catches up once the scheduler answers again.
  EXPECT_EQ(OnceItSays([form] { return Printer(*form); }, "已暂停", 15000), "打印机：envelopes（默认，已暂停）");
  EXPECT_TRUE(form->BtnPrint->isEnabled());
  EXPECT_NE(OnceItSays([form] { return Line(*form); }, "等待打印", 15000).find("作业 envelopes-"), std::string::npos);
}

// The scheduler stops just before the dialog opens, while the window still
// takes it for one that answers: the dialog opens at once, says it looks for
// the printers, and lists them once the scheduler is back.
TEST_F(PrinterStateTest, ThePrinterDialogOpensAtOnceOnASchedulerThatHasJustStopped) {
  ObservedForm* form = ShowPrintingForm();
  // Made once before, as a dialog's first making in a process takes a while
  // of its own.
  QTimer::singleShot(100, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  form->R1->trigger();
  form->ShowPrinterInUse();
  ASSERT_EQ(OnceItSays([form] { return Printer(*form); }, "就绪", 3000), "打印机：envelopes（默认，就绪）");

  const pid_t scheduler = cups.Pid();
  ASSERT_EQ(::kill(scheduler, SIGSTOP), 0);
  QStringList waiting, listed;
  const auto rows = [](const PrinterDialog& dialog) {
    QStringList shown;
    if (dialog.LabelNote->isVisible()) shown << dialog.LabelNote->text();
    for (int i = 0; i < dialog.ListPrinters->count(); ++i) shown << dialog.ListPrinters->item(i)->text();
    return shown;
  };
  StallWatch watch;
  EXPECT_LT(watch.Measure(
                [&, form] {
                  QTimer::singleShot(500, [&, scheduler] {
                    auto* dialog = qobject_cast<PrinterDialog*>(QApplication::activeModalWidget());
                    if (!dialog) return;
                    waiting = rows(*dialog);
                    Shoot(*dialog, "printer-dialog-looking");
                    ::kill(scheduler, SIGCONT);
                  });
                  QTimer::singleShot(1500, [&] {
                    auto* dialog = qobject_cast<PrinterDialog*>(QApplication::activeModalWidget());
                    if (!dialog) return;
                    listed = rows(*dialog);
                    Shoot(*dialog, "printer-dialog-listed");
                    dialog->reject();
                  });
                  form->R1->trigger();
                },
                300),
            100);
  ::kill(scheduler, SIGCONT);
  EXPECT_EQ(waiting, (QStringList{Utf8("正在查找打印机…"), Utf8("系统默认打印机（每次打印时查找）")}));
  EXPECT_EQ(listed, (QStringList{Utf8("系统默认打印机（每次打印时查找）"), Utf8("envelopes（默认，就绪）")}));
}

}  // namespace
}  // namespace quillora::test
