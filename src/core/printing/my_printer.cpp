/*
 * Implements the millimetre wrapper over the application-wide TPrinter. Each drawing call reads
 * the resolution and physical offsets from the device, adds the wrapper's OffsetX and OffsetY in
 * millimetres, and converts the result with device_units. BeginPrint must come before any page. It
 * copies the wrapper's page-setup fields into the printer's device mode, reselects the printer
 * with that mode, and only then opens the job.
 */
#include "core/printing/my_printer.h"

#include <string>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/printing/device_units.h"

namespace quillora {

// Printer() raises Exception when no factory is installed, so constructing a wrapper can fail.
TMyPrinter::TMyPrinter() : Printer(quillora::Printer()) {}

int TMyPrinter::GetPhysicalOffsetX() { return Printer->GetDeviceCaps(PHYSICALOFFSETX); }
int TMyPrinter::GetPhysicalOffsetY() { return Printer->GetDeviceCaps(PHYSICALOFFSETY); }
int TMyPrinter::GetPixelsPerInchX() { return Printer->GetDeviceCaps(LOGPIXELSX); }
int TMyPrinter::GetPixelsPerInchY() { return Printer->GetDeviceCaps(LOGPIXELSY); }

void TMyPrinter::SetFontHeightMM(float mm) {
  const int height = HeightToPixels(mm, GetPixelsPerInchY());
  // A negative height asks for the character height, as PrinterFont defines it.
  Printer->Font().Height = height < 0 ? height : -height;  // -|n| without overflow at INT_MIN
}

int TMyPrinter::TextOutMM(float x, float y, const Texts& text) {
  const int rx = GetPixelsPerInchX();
  const int ox = GetPhysicalOffsetX();
  const int ry = GetPixelsPerInchY();
  const int oy = GetPhysicalOffsetY();
  Printer->TextOut(MillimetresToPixels(x, OffsetX, rx, ox), MillimetresToPixels(y, OffsetY, ry, oy), text);
  return 0;
}

int TMyPrinter::TextOutDownMM(float x, float y, float length, float pitch, const Texts& text) {
  const int rx = GetPixelsPerInchX();
  const int ry = GetPixelsPerInchY();
  // Only the start point takes the offsets. The length runs down the page and is converted with
  // the vertical resolution, and the pitch runs across with the horizontal one.
  Printer->TextOutDown(MillimetresToPixels(x, OffsetX, rx, GetPhysicalOffsetX()),
                       MillimetresToPixels(y, OffsetY, ry, GetPhysicalOffsetY()), MillimetresToPixels(length, 0, ry, 0),
                       MillimetresToPixels(pitch, 0, rx, 0), text);
  return 0;
}

void TMyPrinter::ApplyPageSetup() {
  std::string device, driver, port;
  DeviceModeHandle handle = 0;
  Printer->GetPrinter(device, driver, port, handle);
  // Printing on the printer's own setup would put the envelope on a sheet
  // of the wrong size.
  if (handle == 0) throw Exception(Message("The printer \"%1\" has no page setup", {device}));
  DeviceMode* mode = Printer->GlobalLock(handle);
  if (mode == nullptr) throw Exception(Message("The page setup of the printer \"%1\" cannot be changed", {device}));
  mode->dmOrientation = Orientation;
  mode->dmPaperSize = PaperSize;
  mode->dmPaperLength = PaperLength;
  mode->dmPaperWidth = PaperWidth;
  mode->dmCopies = Copies;
  mode->turned = Turned;
  mode->printed = Printed;
  Printer->GlobalUnlock(handle);
  // Reselecting with the written block drops the old device context, so BeginDoc opens the job
  // from the new setup.
  Printer->SetPrinter(device, driver, port, handle);
}

int TMyPrinter::BeginPrint() {
  ApplyPageSetup();
  Printer->BeginDoc();
  return 0;
}

void TMyPrinter::EndPrint() { Printer->EndDoc(); }

void TMyPrinter::NewPage() { Printer->NewPage(); }

void TMyPrinter::AbortPrint() noexcept { Printer->Abort(); }

}  // namespace quillora
