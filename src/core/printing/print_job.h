#pragma once

#include "core/printing/my_printer.h"

namespace quillora {

// An open job on the wrapper: begun in the constructor, aborted by the
// destructor unless End() has run, so a failure never leaves a job open.
class PrintJob {
 public:
  explicit PrintJob(TMyPrinter& printer) : printer_(printer) { printer_.BeginPrint(); }
  ~PrintJob() {
    if (open_) printer_.AbortPrint();
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  void End() {
    printer_.EndPrint();
    open_ = false;
  }

 private:
  TMyPrinter& printer_;
  bool open_ = true;
};

}  // namespace quillora
