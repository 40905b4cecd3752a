#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/status_line.h"
#include "core/envelope/item_warning.h"
#include "platform/output/job_follow_up.h"
#include "platform/scheduler/destinations.h"
#include "platform/scheduler/job_outcome.h"
#include "platform/scheduler/job_question.h"

namespace quillora {

// What became of the window's last Print, said on a line of the status bar
// without getting in the way: the queue's state when it holds or refuses
// jobs, the job and what the scheduler says of it (asked again and again
// from the event loop until it is finished), the medium, feed and type it
// went on, and each text that may not come out as meant.
// A job's state as both front ends say it (StateWord).
QString JobStateName(JobOutcome::State state);

class JobFeedback : public QObject {
  Q_OBJECT

 public:
  JobFeedback(StatusLine* line, QObject* owner);

  // The printer objects' follow-up; it may outlive this object, and be
  // told from the thread that sends the job.
  JobFollowUp FollowUp();

  // A Print begins: what the last Print said is forgotten, and the line
  // says that the job is being sent until End.
  void Begin();
  // The printer the job goes to, as the scheduler had it when it was sent
  // (none when it could not say).
  void Queue(const std::optional<Destination>& printer);
  // The envelope's texts that run past its edges or lack a glyph; from any
  // thread.
  void PageWarnings(const std::vector<ItemWarning>& warnings);
  // The Print is over; failed when a box says why.
  void End(bool failed);

  // How long the scheduler is left between questions.
  static constexpr int kPollMilliseconds = 300;

 private:
  void Settled(const SheetSize& sheet, const SheetMedia& media);
  void Submitted(const std::string& printer, int job);
  void InMargin(const Texts& text, const MarginHit& hit);
  void Poll();
  void Show();

  QPointer<StatusLine> line_;
  QTimer poll_;
  JobQuestion question_;
  QStringList queue_;  // before the job is sent
  std::string jobId_;
  int job_ = 0;
  QString state_;
  QString medium_;
  QStringList warnings_;
};

}  // namespace quillora
