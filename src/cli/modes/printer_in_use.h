#pragma once

#include <utility>

#include "core/printing/printer.h"

namespace quillora {

// The application-wide printer object made by factory, released (its open
// job ended) when this goes.
class PrinterInUse {
 public:
  explicit PrinterInUse(PrinterFactory factory) { SetPrinterFactory(std::move(factory)); }
  ~PrinterInUse() { ReleasePrinter(); }
  PrinterInUse(const PrinterInUse&) = delete;
  PrinterInUse& operator=(const PrinterInUse&) = delete;
};

}  // namespace quillora
