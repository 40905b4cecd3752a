#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace quillora {

// Runs an action once typing pauses: every edit restarts the wait, so a
// burst of keys costs one action after the last of them.
class TypingPause : public QObject {
 public:
  static constexpr std::chrono::milliseconds kPause{100};

  TypingPause(std::function<void()> action, QObject* parent);

  // An edit: the action runs kPause after the last one.
  void Restart();
  bool Pending() const { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace quillora
