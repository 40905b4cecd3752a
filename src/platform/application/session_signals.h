#pragma once

#include "core/files/unique_fd.h"

namespace quillora {

// The signals with which a session ends a program: SIGTERM, SIGHUP, SIGINT.
// From its making on they are held back from this thread and every thread
// started after it, and can be read from descriptor() while it lives; so
// make it before the application object, which starts threads. Programs
// started from here would inherit the held-back signals; this one starts none.
// The signals stay held back after it is gone: the process is ending then,
// and one let through would end it before it has finished.
class SessionSignals {
 public:
  SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  // -1 when the signals cannot be read.
  int descriptor() const { return descriptor_.get(); }

  // Reads the signals that have arrived, so that the descriptor is quiet
  // until the next one.
  void TakeArrived() const;

 private:
  UniqueFd descriptor_;
};

}  // namespace quillora
