// Leaving the window while its job is still being sent to a scheduler that
// has stopped: the window asks, each answer does what it says, and what it
// leaves behind at the scheduler is what the user was told.
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <chrono>

#include "app/queue_window_test.h"
#include "support/envelopes.h"

namespace quillora::test {
namespace {

constexpr char kQueue[] = "envelopes";

class LeaveWhileSendingTest : public QueueWindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
  }
};

QMessageBox* LeaveBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->objectName() == "LeaveBox" ? box : nullptr;
}

TEST_F(LeaveWhileSendingTest, EachAnswerDoesWhatItSays) {
  const struct {
    const char* name;
    // The button clicked in the box; none: the session ends instead of the
    // user closing the window, or the scheduler answers while it is open.
    const char* answer;
    bool sessionEnds;
    bool leavesWhileStopped;  // else the window stays until the job is sent
    bool printed;
  } cases[] = {
      {"abandoned", "BtnAbandon", false, true, false},
      {"exit once sent", "BtnExitWhenSent", false, false, true},
      {"stay", "BtnStay", false, false, true},
      {"sent while asked", nullptr, false, false, true},
      // Last: the application stays ending.
      {"session ends", nullptr, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t jobsBefore = cups.Jobs().size();
    ObservedForm* form = ShowPrintingForm();
    WriteFields(*form, StandardEnvelope());
    const pid_t scheduler = cups.Pid();
    bool asked = false, sendingShown = false, stayedWhileStopped = false, closedHere = false;
    QString question;
    QElapsedTimer left;
    ASSERT_EQ(::kill(scheduler, SIGSTOP), 0);
    QTimer::singleShot(0, form, [form] { QTest::mouseClick(form->BtnPrint, Qt::LeftButton); });
    QTimer::singleShot(300, form, [&, form] {
      if (c.sessionEnds) {
        left.start();
        return Application::EndSession();
      }
      form->X1->trigger();
    });
    QTimer::singleShot(600, form, [&, form] {
      QMessageBox* box = LeaveBox();
      asked = box != nullptr;
      if (!box) return;
      question = box->text();
      sendingShown = form->StatusJob->FullText().contains(Utf8("正在送出作业"));
      Shoot(*box, "leave-while-sending");
      if (!c.answer) {
        // The job goes out while the user has not answered yet.
        ::kill(scheduler, SIGCONT);
        return;
      }
      left.start();
      QTest::mouseClick(box->findChild<QPushButton*>(c.answer), Qt::LeftButton);
    });
    QTimer::singleShot(1800, form, [&, form] {
      stayedWhileStopped = form->isVisible() && !LeaveBox();
      ::kill(scheduler, SIGCONT);
    });
    // Waited for, the job is sent and the window goes by itself; else it is
    // closed here once the job is out. Looked at from the event loop, which
    // Print's end needs to run in.
    QTimer sent;
    sent.setInterval(100);
    int ticksSent = 0;
    QObject::connect(&sent, &QTimer::timeout, form, [&, form] {
      // A tick past the end of Print, for a close it asked for to come first.
      if (!form->BtnPrint->isEnabled() || ++ticksSent < 2) return;
      sent.stop();
      closedHere = form->isVisible();
      if (closedHere) form->close();
    });
    QTimer::singleShot(2000, form, [&] { sent.start(); });
    QTimer::singleShot(60000, form, [&, form] {
      ADD_FAILURE() << "the window did not close: " << form->StatusJob->FullText().toStdString();
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
      form->close();
    });
    Application::Instance().Run();
    // The job's thread is waited for here.
    Application::Instance().DestroyForms();
    const auto took = std::chrono::milliseconds(left.isValid() ? left.elapsed() : 0);
    ::kill(scheduler, SIGCONT);

    EXPECT_EQ(asked, !c.sessionEnds);
    if (!c.sessionEnds) {
      EXPECT_EQ(question, Utf8("作业还在送往打印机。现在退出就放弃这个作业，它不会打印。"));
      EXPECT_TRUE(sendingShown);
    }
    // Nothing said afterwards that the job went out, nor anything else.
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text.toStdString();
    if (c.leavesWhileStopped) {
      // Long before the 120 s a stopped scheduler is otherwise waited for.
      EXPECT_LT(took, std::chrono::seconds(5));
      // Given time to take what reached it, the scheduler has no job.
      QTest::qWait(1500);
      EXPECT_EQ(cups.Jobs().size(), jobsBefore);
    } else {
      EXPECT_TRUE(stayedWhileStopped);
      EXPECT_EQ(!closedHere, c.answer && std::string(c.answer) == "BtnExitWhenSent");
      const auto jobs = cups.WaitForCompletedJobs(jobsBefore + 1);
      EXPECT_EQ(jobs.size(), jobsBefore + 1);
    }
    EXPECT_EQ(c.printed, cups.Jobs().size() > jobsBefore);
    messages.boxes.clear();
  }
}

}  // namespace
}  // namespace quillora::test
