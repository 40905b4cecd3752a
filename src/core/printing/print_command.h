#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompt.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/vertical_layout.h"
#include "core/printing/printer_calibration.h"

namespace quillora {

// What the window's own choices add to the Print command.
struct PrintChoices {
  NoticeLine notice = NoticeLine::kPrinted;
  std::string nameWord{kDefaultNameWord};  // after the recipient's name
  Addressing addressing = Addressing::kDomestic;
  // Told of the envelope once it is laid out, before it prints.
  std::function<void(const EnvelopePage& page)> laidOut{};
  // Prints the envelope's test page (its sheet and outline with the marks)
  // instead of the envelope; it needs no address.
  bool testPage = false;
  Writing writing = Writing::kAcross;
};

// The Print command: refuses bad fields through showPrompt, otherwise prints
// one envelope as one job of one page on the application-wide printer, as
// that printer's calibration moves and turns it (one that moves a text off
// the sheet is refused like bad fields). Failures of the printing service
// are raised as Exception; a job they interrupt is aborted, never left open.
void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt, const CalibrationLookup& calibration = {},
                  const PrintChoices& choices = {});

// A printer's calibration that moves a text off the sheet: refused like bad
// geometry, before that page is drawn.
struct CalibrationRefusal {
  std::string message;
  // The text moved off and where to, for a front end that words it itself.
  Texts text{};
  double x = 0;
  double y = 0;
};

// What Print says of an envelope that the printer's calibration moves off
// the sheet.
Texts CalibrationPrompt();

// The refusal PrintEnvelopes would give the page with that calibration;
// shifts within kMaxShiftMillimetres.
std::optional<CalibrationRefusal> CheckCalibration(const EnvelopePage& page, const PrinterCalibration& calibration);

// Stores the calibration for the printer in the settings file, unless it
// moves a text of the fields' envelope off the sheet, which is then refused
// and nothing is stored. Raises as WriteCalibration does.
std::optional<CalibrationRefusal> CalibrateCommand(const std::string& settingsFile, const std::string& printer,
                                                   const EnvelopeFields& fields, const PrinterCalibration& calibration);

// Where the page's texts start: the box of their cells' top-left corners,
// the places a printer's margins are checked at, in millimetres from the
// sheet's top-left corner as laid out and moved by a calibration's shifts;
// none for a page without texts.
std::optional<MmRect> PrintedArea(const EnvelopePage& page, float shiftRight = 0, float shiftDown = 0);

// Called after each page is drawn with the count so far.
using PageProgress = std::function<void(std::size_t done)>;

// The next envelope to print, or nothing after the last.
using PageSource = std::function<std::optional<EnvelopePage>()>;

// Prints laid-out envelopes as one job, a page each, on the sheet of the
// first, calibrated for the printer; the job is aborted on any failure, one
// from the source included. A calibration that moves a text off the sheet,
// on any side, is refused, and the job aborted, before that page is drawn;
// one that cannot be read raises CalibrationUnreadable.
std::optional<CalibrationRefusal> PrintEnvelopes(const PageSource& next, const PageProgress& progress = {},
                                                 const CalibrationLookup& calibration = {});
std::optional<CalibrationRefusal> PrintEnvelopes(const std::vector<EnvelopePage>& pages,
                                                 const PageProgress& progress = {},
                                                 const CalibrationLookup& calibration = {});

}  // namespace quillora
