/*
 * Blocks SIGTERM, SIGHUP and SIGINT for the calling thread and opens a non-blocking signalfd for
 * them, so they arrive as readable records instead of ending the process.
 */
#include "platform/application/session_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace quillora {
namespace {

sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&ending, signal);
  return ending;
}

// Held back first, so that none arrives between the two calls.
UniqueFd HoldBack(const sigset_t& ending) {
  ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // signalfd returns -1 on failure, which is the value descriptor() reports when the signals can't
  // be read.
  return UniqueFd(::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK));
}

}  // namespace

SessionSignals::SessionSignals() : descriptor_(HoldBack(EndingSignals())) {}

void SessionSignals::TakeArrived() const {
  signalfd_siginfo received;
  // Reads whole records until read falls short; with SFD_NONBLOCK that happens as soon as none is
  // pending.
  while (::read(descriptor_.get(), &received, sizeof received) == sizeof received) {
  }
}

}  // namespace quillora
