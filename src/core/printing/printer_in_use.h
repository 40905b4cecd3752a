#pragma once

#include <string>
#include <utility>

#include "core/printing/printer.h"

namespace quillora {

// The application-wide printer object made by factory, released (its open
// job ended) when this goes; the factory installed before is put back.
class PrinterInUse {
 public:
  explicit PrinterInUse(PrinterFactory factory) : previous_(SetPrinterFactory(std::move(factory))) {}
  ~PrinterInUse() { SetPrinterFactory(std::move(previous_)); }
  PrinterInUse(const PrinterInUse&) = delete;
  PrinterInUse& operator=(const PrinterInUse&) = delete;

 private:
  PrinterFactory previous_;
};

// The name of the destination that factory's printer prints on, as jobs
// on it look their calibration up.
inline std::string PrinterName(PrinterFactory factory) {
  const PrinterInUse scope(std::move(factory));
  std::string printer, driver, port;
  DeviceModeHandle handle = 0;
  Printer()->GetPrinter(printer, driver, port, handle);
  return printer;
}

}  // namespace quillora
