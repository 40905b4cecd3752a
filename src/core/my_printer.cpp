/*
 * Wraps the platform printer so that text can be placed in millimetres. It reads the device's
 * resolution and unprintable margins, turns millimetre positions and font heights into device
 * pixels, and writes the page setup into the printer's device mode. BeginPrint applies that setup
 * and opens the document; TextOutMM and NewPage belong between it and EndPrint or AbortPrint.
 */
#include "core/my_printer.h"

#include <cmath>
#include <limits>
#include <string>

namespace quillora {
namespace {

// Pixel values beyond int are out of range anyway; clamp instead of UB.
int TruncateToInt(long double value) {
  constexpr long double lo = std::numeric_limits<int>::min();
  constexpr long double hi = std::numeric_limits<int>::max();
  // NaN fails every comparison, so this branch takes both NaN and values below int's range: NaN
  // gives 0, the others int's minimum.
  if (!(value >= lo)) return value != value ? 0 : std::numeric_limits<int>::min();
  if (value > hi) return std::numeric_limits<int>::max();
  // The cast truncates toward zero, so 899.9 gives 899 and -0.5 gives 0.
  return static_cast<int>(value);
}

}  // namespace

TMyPrinter::TMyPrinter() : Printer(quillora::Printer()) {}

int TMyPrinter::GetPhysicalOffsetX() { return Printer->GetDeviceCaps(PHYSICALOFFSETX); }
int TMyPrinter::GetPhysicalOffsetY() { return Printer->GetDeviceCaps(PHYSICALOFFSETY); }
int TMyPrinter::GetPixelsPerInchX() { return Printer->GetDeviceCaps(LOGPIXELSX); }
int TMyPrinter::GetPixelsPerInchY() { return Printer->GetDeviceCaps(LOGPIXELSY); }

// The quotient is rounded to single precision before the offset is taken
// off, and only then truncated: 38.1 mm at 600 dpi must give 900, not 899.
int TMyPrinter::ToDevice(float mm, float offsetMm, int pixelsPerInch, int physicalOffset) {
  // The millimetre offset is added before scaling, while the physical offset, already in device
  // pixels, is taken off afterwards.
  const long double quotient =
      (static_cast<long double>(mm) + offsetMm) * pixelsPerInch / static_cast<long double>(kMmPerInch);
  const float single = static_cast<float>(quotient);
  return TruncateToInt(static_cast<long double>(single) - physicalOffset);
}

void TMyPrinter::SetFontHeightMM(float mm) {
  const int pixelsPerInch = GetPixelsPerInchY();
  const long double quotient =
      static_cast<long double>(pixelsPerInch) * mm / static_cast<long double>(kMmPerInch);
  // Rounded to float and then truncated, in the same way ToDevice handles positions.
  const int height = TruncateToInt(static_cast<float>(quotient));
  PrinterFont& font = Printer->Font();
  font.PixelsPerInch = GetPixelsPerInchY();
  font.Height = height < 0 ? height : -height;  // -|n| without overflow at INT_MIN
}

int TMyPrinter::TextOutMM(float x, float y, const Texts& text) {
  const int rx = GetPixelsPerInchX();
  const int ox = GetPhysicalOffsetX();
  const int ry = GetPixelsPerInchY();
  const int oy = GetPhysicalOffsetY();
  // Each axis uses its own resolution and margin. The result is 0 whatever TextOut does.
  Printer->TextOut(ToDevice(x, OffsetX, rx, ox), ToDevice(y, OffsetY, ry, oy), text);
  return 0;
}

int TMyPrinter::ApplyPageSetup() {
  std::string device, driver, port;
  DeviceModeHandle handle = 0;
  Printer->GetPrinter(device, driver, port, handle);
  // Returns -1 when the printer gives no device-mode handle and -2 when the handle cannot be
  // locked; the setup is unchanged in both cases.
  if (handle == 0) return -1;
  DeviceMode* mode = Printer->GlobalLock(handle);
  if (mode == nullptr) return -2;
  mode->dmOrientation = Orientation;
  mode->dmPaperSize = PaperSize;
  mode->dmPaperLength = PaperLength;
  mode->dmPaperWidth = PaperWidth;
  mode->dmCopies = Copies;
  Printer->GlobalUnlock(handle);
  // The mode is changed while locked, and SetPrinter after the unlock hands the changed mode back
  // to the printer.
  Printer->SetPrinter(device, driver, port, handle);
  return 0;
}

int TMyPrinter::BeginPrint() {
  // The result of ApplyPageSetup is not checked, so the document begins even when the setup was
  // not applied.
  ApplyPageSetup();
  Printer->BeginDoc();
  return 0;
}

void TMyPrinter::EndPrint() { Printer->EndDoc(); }

void TMyPrinter::NewPage() { Printer->NewPage(); }

void TMyPrinter::AbortPrint() noexcept { Printer->Abort(); }

}  // namespace quillora
