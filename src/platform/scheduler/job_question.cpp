/*
 * Runs job questions and cancellations on the scheduler thread so the window never blocks. For
 * JobQuestion, the watcher's finished signal clears the busy flag and calls the stored answer.
 */
#include "platform/scheduler/job_question.h"

#include "core/base/exception.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {

JobQuestion::JobQuestion(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    asking_ = false;
    // The callback is moved out and cleared before it runs, so it may call Ask again.
    const Answer answered = std::move(answered_);
    answered_ = nullptr;
    if (answered) answered(watcher_.result());
  });
}

bool JobQuestion::Ask(int job, Answer answered) {
  if (asking_) return false;
  asking_ = true;
  answered_ = std::move(answered);
  watcher_.setFuture(OnSchedulerThread([job]() -> std::optional<JobOutcome> {
    try {
      return AskJob(job);
    } catch (const Exception&) {
      return std::nullopt;
    }
  }));
  return true;
}

QFuture<bool> CancelJobOffThisThread(int job) {
  return OnSchedulerThread([job] { return CancelJob(job); });
}

}  // namespace quillora
