#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/scheduler/destinations.h"

namespace quillora {

// The printer in use as the scheduler has it, asked off the window's thread
// on a timer, so that the status bar follows a printer paused, resumed or
// refusing jobs on its own, and a scheduler that stops answering never holds
// the window up.
class PrinterWatch : public QObject {
  Q_OBJECT

 public:
  // What the last answer said.
  struct State {
    bool answered = false;  // false until the first answer
    bool reached = false;   // the scheduler answered
    std::optional<Destination> printer;
    std::string failure;  // why it could not be asked
    bool operator==(const State&) const = default;
  };

  // Its questions give up once stop is requested.
  explicit PrinterWatch(QObject* owner, std::stop_token stop = {});

  // The question itself, for a thread that asks the scheduler anyway; it
  // waits as long as the scheduler takes, or until stop is requested.
  static State Ask(const std::string& chosen, std::stop_token stop = {});
  // An answer got that way, newer than any question still out.
  void Know(const State& state);

  // Watches the chosen printer (an empty name: the default one as it is) and
  // asks at once.
  void Watch(std::string chosen);
  // The same, asked at the next question.
  void Choose(std::string chosen) { chosen_ = std::move(chosen); }
  // Asks now and waits a moment for the answer, so that it shows with what
  // the user just did; a later answer shows when it comes.
  void AskNow(std::chrono::milliseconds patience = kPatience);

  const State& Now() const { return state_; }
  // A question has waited kStalledAfter or longer: the last answer may no
  // longer hold.
  bool Stalled() const { return stalled_; }
  const std::string& Chosen() const { return chosen_; }
  // The printer Print would use by the last answer: the chosen one, or the
  // default one; empty when there is none, or none known.
  std::string InUse() const;

  // Told on the window's thread whenever an answer differs from the last.
  std::function<void()> changed;

  static constexpr int kPollMilliseconds = 1000;
  // Short enough for the window never to stall for long.
  static constexpr std::chrono::milliseconds kPatience{50};
  // Before the window is first shown, when no event waits for it.
  static constexpr std::chrono::milliseconds kFirstPatience{500};
  static constexpr std::chrono::seconds kStalledAfter{3};

 private:
  void AskWithin(std::chrono::milliseconds patience);
  void Take(int question, const State& state);

  QTimer poll_;
  std::stop_token stop_;
  std::string chosen_;
  State state_;
  int asked_ = 0;                                       // the last question put
  int taken_ = 0;                                       // the last question whose answer was taken
  std::chrono::steady_clock::time_point waitingSince_;  // the oldest question unanswered
  bool stalled_ = false;
};

// The status bar's text for a watch's state: "打印机：" and the printer;
// when the scheduler no longer answers, that instead of its state.
QString PrinterInUseText(const PrinterWatch::State& state, const std::string& chosen, bool stalled = false);

}  // namespace quillora
