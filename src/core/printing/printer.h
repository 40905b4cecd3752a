#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/envelope/envelope_page.h"
#include "core/text/texts.h"

namespace quillora {

// Device-capability indexes understood by TPrinter::GetDeviceCaps.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

inline constexpr std::int16_t DMORIENT_PORTRAIT = 1;
inline constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr std::int16_t DMPAPER_USER = 256;

// The printer's page setup. Lengths are tenths of a millimetre; with
// DMPAPER_USER the sheet is dmPaperWidth by dmPaperLength, portrait.
struct DeviceMode {
  std::int16_t dmOrientation = DMORIENT_PORTRAIT;
  std::int16_t dmPaperSize = 9;  // A4
  std::int16_t dmPaperLength = 2970;
  std::int16_t dmPaperWidth = 2100;
  std::int16_t dmCopies = 1;
  // The page drawn upside down, for a feed that takes envelopes the other
  // way round.
  bool turned = false;
  // Where the page's texts print, in millimetres from the page's top-left
  // corner as laid out: a medium whose margins would cut into it is avoided
  // where another one takes the sheet.
  std::optional<MmRect> printed{};
};

// Identifies a device-mode block; 0 means none.
using DeviceModeHandle = std::uintptr_t;

// The font of the printer's canvas. Height is minus the character (em)
// height in device pixels; 0 asks for the service's default height.
struct PrinterFont {
  int Height = 0;
  // The page's face: an envelope abroad is drawn in a Latin one.
  PageFace Face = PageFace::kSong;
};

// The application-wide printer object: the selected printer, its device
// mode, the job state and one canvas. Failures are raised as Exception with
// the service's message ("Printing in progress", ...).
class TPrinter {
 public:
  virtual ~TPrinter() = default;

  // Names and device-mode handle of the selected printer; selects the
  // default printer at the first call.
  virtual void GetPrinter(std::string& device, std::string& driver, std::string& port, DeviceModeHandle& handle) = 0;
  // Write access to a device-mode block; nullptr when the lock fails.
  virtual DeviceMode* GlobalLock(DeviceModeHandle handle) = 0;
  virtual void GlobalUnlock(DeviceModeHandle handle) = 0;
  // Selects the printer with that block; drops the current device context.
  virtual void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                          DeviceModeHandle handle) = 0;

  // Opens a job and its one page from the device mode.
  virtual void BeginDoc() = 0;
  // Ends the current page and starts another in the same job.
  virtual void NewPage() = 0;
  // Ends the page and the job, which is then printed.
  virtual void EndDoc() = 0;
  // Drops an open job without printing it; nothing when no job is open.
  virtual void Abort() noexcept = 0;
  virtual bool Printing() const = 0;

  // Resolution and printable-area offsets of the page as oriented.
  virtual int GetDeviceCaps(int index) = 0;

  // Draws a test page's marks for the envelope's outline, moved by the
  // shift in millimetres; printers that cannot draw them leave them out.
  virtual void DrawTestMarks(const EnvelopeOutline& outline, float shiftRightMm, float shiftDownMm) {
    (void)outline, (void)shiftRightMm, (void)shiftDownMm;
  }

  virtual PrinterFont& Font() = 0;
  // Draws text with the top-left corner of its cell at device pixel (x, y)
  // of the printable area, on a white cell.
  virtual void TextOut(int x, int y, const Texts& text) = 0;
  // Draws text top to bottom in columns of length pixels, the first one's
  // cell with its top-left corner at (x, y), each next one pitch pixels to
  // the left; printers that set no columns draw it across.
  virtual void TextOutDown(int x, int y, int length, int pitch, const Texts& text) {
    (void)length, (void)pitch;
    TextOut(x, y, text);
  }
};

using PrinterFactory = std::function<std::unique_ptr<TPrinter>()>;

// The printer object, made by the installed factory at the first call and
// the same one afterwards.
TPrinter* Printer();

// Chooses how the printer object is made; the front end calls it once at
// start, tests install their stand-ins. Drops any existing object; gives
// the factory it replaces.
PrinterFactory SetPrinterFactory(PrinterFactory factory);

// Destroys the printer object (ending an open job); the next Printer() call
// makes a new one. The front end calls it before its toolkit shuts down.
void ReleasePrinter();

}  // namespace quillora
