// The status bar follows the printer by itself, and a job until the
// scheduler is done with it; nothing the window asks of a scheduler that has
// stopped answering holds its event loop up.
#include <cups/cups.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <functional>

#include "app/preview/preview_dock.h"
#include "app/printer_dialog.h"
#include "app/queue_window_test.h"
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

// The longest time between two ticks of the event loop while `act` runs and
// the scheduler is stopped, for `during` ms.
class StallWatch {
 public:
  StallWatch() {
    tick_.setInterval(5);
    QObject::connect(&tick_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
  }
  qint64 Measure(const std::function<void()>& act, int during) {
    clock_.start();
    longest_ = 0;
    tick_.start();
    act();
    QTest::qWait(during);
    tick_.stop();
    return std::max(longest_, clock_.elapsed());
  }

 private:
  QTimer tick_;
  QElapsedTimer clock_;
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

  ASSERT_EQ(::kill(cups.Pid(), SIGSTOP), 0);
  StallWatch watch;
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
      {"list cancel", [id] { CancelJobOffThisThread(id); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.path);
    EXPECT_LT(watch.Measure(path.act, 1500), 100);
  }
  ::kill(cups.Pid(), SIGCONT);
  // The window catches up once the scheduler answers again.
  EXPECT_EQ(OnceItSays([form] { return Printer(*form); }, "已暂停", 15000), "打印机：envelopes（默认，已暂停）");
}

}  // namespace
}  // namespace quillora::test
