#pragma once

#include <cstdint>
#include <optional>

#include "core/printing/printer.h"
#include "core/text/texts.h"

namespace quillora {

// Works in millimetres from the top-left corner of the physical paper on top
// of the application-wide printer object, and carries the page setup that is
// written into its device mode before the job starts. Operations that return
// an int return 0, as the wrapper always has; failures raise Exception.
class TMyPrinter {
 public:
  TMyPrinter();

  int GetPhysicalOffsetX();
  int GetPhysicalOffsetY();
  int GetPixelsPerInchX();
  int GetPixelsPerInchY();

  void SetFontHeightMM(float mm);
  int TextOutMM(float x, float y, const Texts& text);
  // In columns of length millimetres, pitch apart, from right to left.
  int TextOutDownMM(float x, float y, float length, float pitch, const Texts& text);

  // Writes the page setup into the device mode and opens the job; a printer
  // whose device mode cannot be written opens none.
  int BeginPrint();
  void EndPrint();
  // Ends the page and starts the next one of the same job.
  void NewPage();
  // Drops the open job unprinted, for a command that fails midway.
  void AbortPrint() noexcept;

  float OffsetX = 0.0f;
  float OffsetY = 0.0f;
  TPrinter* Printer;  // not owned
  std::int16_t Orientation = DMORIENT_PORTRAIT;
  std::int16_t PaperSize = DMPAPER_USER;
  std::int16_t PaperLength = 2970;
  std::int16_t PaperWidth = 2100;
  std::int16_t Copies = 1;
  bool Turned = false;            // the page upside down on the sheet
  std::optional<MmRect> Printed;  // see DeviceMode::printed

 private:
  void ApplyPageSetup();
};

}  // namespace quillora
