#pragma once

#include "platform/output/job_follow_up.h"
#include "platform/output/qt_printer.h"

namespace quillora {

// Where the envelopes go: a named CUPS destination, a PDF file, or (both
// empty) the default destination; and for a printer, the job's name in the
// queue, the wait for the scheduler's verdict, who hears of it and the job
// options from -O and --copies.
struct PrintOutput {
  QtPrinterOptions where;
  JobFollowUp followUp;
};

}  // namespace quillora
