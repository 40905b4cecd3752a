/*
 * Each question to the scheduler gets a number: asked_ counts those put, taken_ is the newest
 * whose answer was applied, and Take drops any answer older than that, so the state only moves
 * forward. The timer puts a new question only when none is outstanding; otherwise it marks the
 * watch stalled once the oldest has waited kStalledAfter. AskWithin runs Ask on the scheduler
 * thread and may wait briefly for the answer on the window's thread. changed is told when the
 * state differs or the stall sets or clears.
 */
#include "app/printer_watch.h"

#include <thread>
#include <utility>

#include "app/printer_dialog.h"
#include "app/window_text.h"
#include "core/base/exception.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {

PrinterWatch::State PrinterWatch::Ask(const std::string& chosen, std::stop_token stop) {
  State state;
  // Set even when asking fails; reached tells a failure apart, with printer left empty.
  state.answered = true;
  try {
    // An ipp:// queue is asked of its own server, on this thread alone.
    state.printer = FindDestination(UseServerOf(chosen), std::move(stop));
    state.reached = true;
  } catch (const Exception& failure) {
    state.failure = failure.what();
  }
  return state;
}

PrinterWatch::PrinterWatch(QObject* owner, std::stop_token stop) : QObject(owner), stop_(std::move(stop)) {
  poll_.setInterval(kPollMilliseconds);
  connect(&poll_, &QTimer::timeout, this, [this] {
    // One question at a time from the timer: a scheduler that does not
    // answer is not asked again and again, and is said not to.
    if (taken_ == asked_) return AskWithin(std::chrono::milliseconds(0));
    if (!stalled_ && std::chrono::steady_clock::now() - waitingSince_ >= kStalledAfter) {
      stalled_ = true;
      if (changed) changed();
    }
  });
  poll_.start();
}

void PrinterWatch::Watch(std::string chosen) {
  Choose(std::move(chosen));
  AskNow();
}

void PrinterWatch::AskNow(std::chrono::milliseconds patience) { AskWithin(patience); }

// A fresh number, so answers to questions put before it count as older and are dropped.
void PrinterWatch::Know(const State& state) { Take(++asked_, state); }

void PrinterWatch::AskWithin(std::chrono::milliseconds patience) {
  // Only when none is outstanding, so waitingSince_ keeps the oldest unanswered question.
  if (taken_ == asked_) waitingSince_ = std::chrono::steady_clock::now();
  const int question = ++asked_;
  // The name and stop token are copied into the task, which reads no members.
  QFuture<State> answer = OnSchedulerThread([chosen = chosen_, stop = stop_] { return Ask(chosen, stop); });
  // If the wait below already took this answer, its late delivery is dropped, as question is then
  // no newer than taken_.
  WhenAnswered(this, answer, [this, question](const State& state) { Take(question, state); });
  if (patience.count() <= 0) return;
  const auto until = std::chrono::steady_clock::now() + patience;
  // Polls each millisecond until the answer or the patience runs out; with kPatience that is about
  // 50 of them.
  while (!answer.isFinished() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (answer.isFinished()) Take(question, answer.result());
}

void PrinterWatch::Take(int question, const State& state) {
  // An answer older than one taken says what is no longer so.
  if (question <= taken_) return;
  taken_ = question;
  // Clearing a stall forces changed even when the state is the same.
  const bool wasStalled = std::exchange(stalled_, false);
  if (state == state_ && !wasStalled) return;
  state_ = state;
  if (changed) changed();
}

std::string PrinterWatch::InUse() const {
  // A chosen printer wins; otherwise the default's name from the last answer.
  if (!chosen_.empty()) return chosen_;
  return state_.printer ? state_.printer->name : std::string();
}

QString PrinterInUseText(const PrinterWatch::State& state, const std::string& chosen, bool stalled) {
  if (stalled) {
    // Stalled: the chosen name, else the last known one, since the state may be stale.
    const std::string name = !chosen.empty() ? chosen : state.printer ? state.printer->name : std::string();
    if (!name.empty()) return WindowText("Printer: %1 (the print service does not answer)", {name});
    return WindowText("Printer: the print service does not answer");
  }
  if (!state.answered) return WindowText("Printer: ");
  if (!state.reached) return WindowText("Printer: the print service cannot be reached");
  if (state.printer) return WindowText("Printer: %1", {DescribeDestination(*state.printer).toStdString()});
  // No chosen printer and no default found.
  if (chosen.empty()) return WindowText("Printer: no default printer");
  return WindowText("Printer: %1 (not found)", {chosen});
}

}  // namespace quillora
