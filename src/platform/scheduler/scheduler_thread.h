#pragma once

#include <cups/cups.h>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <string>
#include <utility>

namespace quillora {

// Where a thread's requests go: libcups keeps the server, its port and the
// encryption per thread (an ipp:// destination sets them for its thread).
struct SchedulerAddress {
  std::string server;
  int port = 0;
  http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;

  static SchedulerAddress OfThisThread() { return {cupsServer(), ippPort(), cupsEncryption()}; }
  void UseOnThisThread() const {
    cupsSetServer(server.c_str());
    ippSetPort(port);
    cupsSetEncryption(encryption);
  }
};

// Runs work on a thread of the pool, put to the calling thread's scheduler,
// so that a scheduler that stops answering never holds the calling thread
// up; the pool's threads are reused, so each task sets the address anew.
template <typename Work>
auto OnSchedulerThread(QThreadPool* pool, Work work) {
  return QtConcurrent::run(pool, [address = SchedulerAddress::OfThisThread(), work = std::move(work)]() mutable {
    address.UseOnThisThread();
    return work();
  });
}

template <typename Work>
auto OnSchedulerThread(Work work) {
  return OnSchedulerThread(QThreadPool::globalInstance(), std::move(work));
}

// Calls done with the future's result on owner's thread once it is there,
// never after owner is gone. A watcher owned by owner rather than
// QFuture::then: Qt 6.4 asserts when a continuation's context dies first.
template <typename T, typename Done>
void WhenAnswered(QObject* owner, const QFuture<T>& future, Done done) {
  auto* watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, done = std::move(done)]() mutable {
    watcher->deleteLater();
    done(watcher->result());
  });
  watcher->setFuture(future);
}

}  // namespace quillora
