/*
 * A single-shot timer of kPause runs the action on timeout; Restart starts it again from zero.
 */
#include "app/preview/typing_pause.h"

namespace quillora {

TypingPause::TypingPause(std::function<void()> action, QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(kPause);
  connect(&timer_, &QTimer::timeout, this, std::move(action));
}

void TypingPause::Restart() { timer_.start(); }

}  // namespace quillora
