#include "platform/scheduler/job_question.h"

#include <cups/cups.h>

#include <QtConcurrent/QtConcurrentRun>
#include <string>

#include "core/base/exception.h"

namespace quillora {

JobQuestion::JobQuestion(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    asking_ = false;
    const Answer answered = std::move(answered_);
    answered_ = nullptr;
    if (answered) answered(watcher_.result());
  });
}

bool JobQuestion::Ask(int job, Answer answered) {
  if (asking_) return false;
  asking_ = true;
  answered_ = std::move(answered);
  // libcups keeps the server, its port and the encryption per thread (an
  // ipp:// destination sets them): the question is put to this thread's.
  const std::string server = cupsServer();
  const int port = ippPort();
  const http_encryption_t encryption = cupsEncryption();
  watcher_.setFuture(QtConcurrent::run([job, server, port, encryption]() -> std::optional<JobOutcome> {
    cupsSetServer(server.c_str());
    ippSetPort(port);
    cupsSetEncryption(encryption);
    try {
      return AskJob(job);
    } catch (const Exception&) {
      return std::nullopt;
    }
  }));
  return true;
}

}  // namespace quillora
