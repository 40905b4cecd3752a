// Linked with the program's own main() into a copy of the program for the
// exit-code test, the runs with settings files (tests/integration) and the
// start-up benchmark. Boxes go to standard error instead of waiting for a
// click. Once the window is shown and the event loop idle, the probe prints
// the time since the process started, its peak memory, the caption, the
// layout direction and the text of a message box's OK button, then plays the
// scenario named by the second argument:
//   close  closes the window with its menu item;
//   fail   prints on a printer that fails, then closes the window;
//   type   types "先生" after the recipient's name and replaces the sender
//          postcode's top with "9x", then closes the window;
//   stay   leaves the window open, for a signal to end the program;
//   typed  types as type does, prints "typed" and stays like stay;
//   print  prints the standard envelope on the window's printer, follows
//          the job until it is over or stopped (20 s at most), prints the
//          status bar's lines ("status ...", "printer ...") and closes;
//   printing  prints the standard envelope on the window's printer and
//          closes the window while the job is still followed;
//   list   opens the address list named by the third argument in the list
//          window, then closes both.
// Any other second argument closes the window like close. Closing, the probe
// prints "closing_at_ms" and the system's monotonic clock, for the time the
// program takes to end from there.

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/form1.h"
#include "app/lists/list_window.h"
#include "app/unit1.h"
#include "core/base/message.h"
#include "platform/application/application.h"
#include "platform/application/message_boxes.h"
#include "platform/scheduler/job_outcome.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"

namespace quillora::test {
namespace {

void WriteBox(const MessageBoxRequest& box) {
  std::fprintf(stderr, "box %s|%s|%s\n", box.icon == MessageIcon::Error ? "error" : "information",
               box.caption.toUtf8().constData(), box.text.toUtf8().constData());
}

double MillisecondsSinceStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  // Field 22, counted after the parenthesised command name.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9 - std::stod(field) / sysconf(_SC_CLK_TCK)) * 1000;
}

std::string PeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
  }
  return "?";
}

// Keys as the keyboard sends them to a field: first `move` (End, or Ctrl+A
// to select all), then one key per character.
void Type(QLineEdit& field, QKeyCombination move, const QString& text) {
  field.setFocus();
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& chars) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, chars);
    QCoreApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, chars);
    QCoreApplication::sendEvent(&field, &up);
  };
  press(move.key(), move.keyboardModifiers(), {});
  for (const QChar c : text) press(c.toUpper().unicode(), Qt::NoModifier, c);
}

void Close() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("closing_at_ms %.3f\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6);
  std::fflush(stdout);
  Form1->X1->trigger();
}

// The job's state once it is over or stopped, or after 20 s.
void FollowThenClose(int waited = 0) {
  const QString line = Form1->StatusJob->FullText();
  bool over = line.contains(QString::fromStdString(Message("not printed")));
  for (const auto state : {JobOutcome::State::kCompleted, JobOutcome::State::kCancelled, JobOutcome::State::kAborted,
                           JobOutcome::State::kStopped}) {
    over = over || line.contains(QString::fromStdString(StateWord(state)));
  }
  if (!over && waited < 20000 && !line.isEmpty()) {
    QTimer::singleShot(100, [waited] { FollowThenClose(waited + 100); });
    return;
  }
  std::printf("status %s\nprinter %s\n", line.toUtf8().constData(), Form1->StatusPrinter->text().toUtf8().constData());
  std::fflush(stdout);
  Close();
}

void Play(const QString& scenario) {
  if (scenario == "print") {
    WriteFields(*Form1, StandardEnvelope());
    Form1->N1->trigger();
    return FollowThenClose();
  }
  if (scenario == "printing") {
    WriteFields(*Form1, StandardEnvelope());
    Form1->N1->trigger();
    return Close();
  }
  if (scenario == "list") {
    const std::vector<std::string> arguments = Application::Instance().Arguments();
    QTimer::singleShot(0, [path = QString::fromStdString(arguments.at(2))] {
      if (auto* window = qobject_cast<ListWindow*>(QApplication::activeModalWidget())) {
        window->Open(path);
        window->close();
      }
    });
    Form1->L1->trigger();
    Form1->X1->trigger();
    return;
  }
  if (scenario == "fail") {
    SetPrinterFactory([] {
      auto printer = std::make_unique<RecordingPrinter>();
      printer->failTextOutAfter = 0;
      return printer;
    });
    WriteFields(*Form1, StandardEnvelope());
    Form1->N1->trigger();
  } else if (scenario == "type" || scenario == "typed") {
    Type(*Form1->EdName1, Qt::Key_End, QString::fromUtf8("先生"));
    Form1->PageControl1->setCurrentWidget(Form1->TabSheet2);
    Type(*Form1->EdPostcode2Up, Qt::ControlModifier | Qt::Key_A, "9x");
    if (scenario == "typed") {
      std::printf("typed\n");
      std::fflush(stdout);
      return;
    }
  } else if (scenario == "stay") {
    return;
  }
  Close();
}

void Install() {
  SetMessageSink(WriteBox);
  auto idle = std::make_shared<QMetaObject::Connection>();
  *idle = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                           QCoreApplication::instance(), [idle] {
                             if (!Form1 || !Form1->isVisible()) return;
                             QObject::disconnect(*idle);
                             std::printf("startup_ms %.0f\npeak_memory %s\n", MillisecondsSinceStart(),
                                         PeakMemory().c_str());
                             std::printf("caption %s\ndirection %s\n", Form1->windowTitle().toUtf8().constData(),
                                         Form1->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr");
                             QMessageBox box;
                             box.setStandardButtons(QMessageBox::Ok);
                             std::printf("ok_button %s\n", box.button(QMessageBox::Ok)->text().toUtf8().constData());
                             std::fflush(stdout);
                             const std::vector<std::string> arguments = Application::Instance().Arguments();
                             const std::string scenario = arguments.size() > 1 ? arguments[1] : "";
                             QTimer::singleShot(0, [scenario] { Play(QString::fromStdString(scenario)); });
                           });
}

Q_COREAPP_STARTUP_FUNCTION(Install)

}  // namespace
}  // namespace quillora::test
