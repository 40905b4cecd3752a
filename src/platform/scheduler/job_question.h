#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>

#include "platform/scheduler/job_outcome.h"

namespace quillora {

// A job's outcome asked without holding up the window: the question goes to
// a thread of its own, as a print server that stops answering takes seconds
// to give up on, and the answer comes back through the event loop. One
// question at a time.
class JobQuestion : public QObject {
 public:
  // Nothing when the scheduler could not say.
  using Answer = std::function<void(const std::optional<JobOutcome>&)>;

  explicit JobQuestion(QObject* parent = nullptr);

  // Asks about job; answered is called on this object's thread. False, and
  // nothing asked, while the last question waits for its answer.
  bool Ask(int job, Answer answered);
  bool Asking() const { return asking_; }

 private:
  QFutureWatcher<std::optional<JobOutcome>> watcher_;
  Answer answered_;
  bool asking_ = false;
};

// Asks the scheduler to cancel job from a thread of the pool, as JobQuestion
// asks, so that the calling thread goes on at once: true once the scheduler
// has cancelled it (see CancelJob). Read the answer with WhenAnswered.
QFuture<bool> CancelJobOffThisThread(int job);

}  // namespace quillora
