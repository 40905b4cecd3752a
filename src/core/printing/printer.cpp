/*
 * Holds the single application-wide TPrinter in a static slot. The object is made lazily by the
 * installed factory and destroyed by ReleasePrinter or by installing a new factory.
 */
#include "core/printing/printer.h"

#include <utility>

#include "core/base/exception.h"
#include "core/base/message.h"

namespace quillora {
namespace {

struct PrinterSlot {
  PrinterFactory factory;
  std::unique_ptr<TPrinter> printer;
};

PrinterSlot& Slot() {
  static PrinterSlot slot;
  return slot;
}

}  // namespace

TPrinter* Printer() {
  PrinterSlot& slot = Slot();
  if (!slot.printer) {
    if (!slot.factory) throw Exception(Message("There is no default printer currently selected"));
    slot.printer = slot.factory();
  }
  return slot.printer.get();
}

PrinterFactory SetPrinterFactory(PrinterFactory factory) {
  // The object made by the old factory is dropped first.
  ReleasePrinter();
  return std::exchange(Slot().factory, std::move(factory));
}

void ReleasePrinter() {
  PrinterSlot& slot = Slot();
  // An open job is ended and printed; if ending it raises, the job is aborted instead.
  if (slot.printer && slot.printer->Printing()) {
    try {
      slot.printer->EndDoc();
    } catch (const Exception&) {
      slot.printer->Abort();
    }
  }
  slot.printer.reset();
}

}  // namespace quillora
