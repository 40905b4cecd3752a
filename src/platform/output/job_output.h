#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/media/media_choice.h"

class QPrinter;

namespace quillora {

// Where the printing service sends a job's document: a CUPS queue or a PDF
// file. Chosen once, when the printing service is made; the service draws
// each job as PDF into the file that BeginDocument names.
class JobOutput {
 public:
  virtual ~JobOutput() = default;

  // What the service reports as its printer's name: the queue's name, or the
  // file's path. A queue is looked up at the first call and kept.
  virtual const std::string& Name() = 0;
  // A device of this output's kind, still without page setup.
  virtual std::unique_ptr<QPrinter> NewDevice() = 0;
  // Settles how the sheet is printed before a job begins: on what medium,
  // with what unprintable margins; throws Exception, with nothing sent,
  // when the output cannot take the sheet. printed is where the page prints
  // on the sheet, where that is known.
  virtual SheetMedia Negotiate(const SheetSize& sheet, const std::optional<PrintedBox>& printed) = 0;
  // A new private document for a job; returns the file name to draw into.
  virtual std::string BeginDocument() = 0;
  // Hands on the finished document, drawn on device; the document is gone
  // afterwards, delivered or not.
  virtual void Deliver(const QPrinter& device) = 0;
  // Drops the document of a job that is not delivered.
  virtual void Discard() noexcept = 0;
  // Why the open job's document takes no more, naming where it lies and
  // the system's reason; empty when that is not why.
  virtual std::string DocumentTrouble() const = 0;
};

}  // namespace quillora
