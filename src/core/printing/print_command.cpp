/*
 * Prints laid-out envelope pages with a per-printer calibration, and refuses any calibration that
 * would move a text off the sheet. PrintCommand and CalibrateCommand both lay out the envelope
 * first. PrintEnvelopes then pulls pages from a source and sets the sheet from the first page. It
 * applies the calibration shifts as the wrapper's OffsetX and OffsetY and checks every page with
 * CheckCalibratedPlaces before drawing it. CheckCalibration runs the same check with the shifts
 * rounded to float, so a calibration accepted when stored is accepted again at print time.
 */
#include "core/printing/print_command.h"

#include <algorithm>

#include "core/base/build_info.h"
#include "core/base/message.h"
#include "core/printing/my_printer.h"
#include "core/printing/print_job.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "core/units/length.h"

namespace quillora {
namespace {

// Lengths are in tenths of a millimetre, as DeviceMode takes them, and the orientation is always
// landscape.
void SetUpPage(TMyPrinter& printer, const EnvelopePage& page) {
  printer.Orientation = DMORIENT_LANDSCAPE;
  printer.PaperLength = page.paperLength;
  printer.PaperWidth = page.paperWidth;
}

std::string PrinterName(TMyPrinter& printer) {
  std::string device, driver, port;
  DeviceModeHandle handle = 0;
  // Only the device name is kept, because the calibration is looked up by it.
  printer.Printer->GetPrinter(device, driver, port, handle);
  return device;
}

// Through the wrapper's extra offsets and the page turn: the layout itself
// stays as it is.
void Calibrate(TMyPrinter& printer, const CalibrationLookup& calibration) {
  // Without a lookup the offsets stay 0 and the page is not turned.
  if (!calibration) return;
  const PrinterCalibration c = calibration(PrinterName(printer));
  printer.OffsetX = static_cast<float>(c.shiftRight);
  printer.OffsetY = static_cast<float>(c.shiftDown);
  printer.Turned = c.turn;
}

// A text the layout starts on the sheet must not be moved off it, on any
// side. In landscape the sheet is its length across.
std::optional<CalibrationRefusal> CheckCalibratedPlaces(const EnvelopePage& page, double shiftRight, double shiftDown) {
  const double across = Length::Tenths(page.paperLength).millimetres();
  const double down = Length::Tenths(page.paperWidth).millimetres();
  const auto off = [](double at, double shift, double size) {
    // Only a text that starts on the sheet is checked. Example: with 220 mm across, a text at x
    // 215 moved 6 right lands at 221, which is off the sheet; a text laid out at -3 is not
    // refused.
    return at >= 0 && at < size && (at + shift < 0 || at + shift >= size);
  };
  for (const PageStep& step : page.steps) {
    const auto* item = std::get_if<TextItem>(&step);
    if (!item) continue;
    // The first offending text in step order is the one reported.
    if (off(item->x, shiftRight, across) || off(item->y, shiftDown, down)) {
      const double x = item->x + shiftRight, y = item->y + shiftDown;
      return CalibrationRefusal{Message("The printer's calibration moves \"%1\" off the sheet, to %2 x %3 mm",
                                        {Excerpt(FromTexts(item->text)), FormatMillimetres(x), FormatMillimetres(y)}),
                                item->text, x, y};
    }
  }
  return std::nullopt;
}

void DrawPage(TMyPrinter& printer, const EnvelopePage& page) {
  // The marks are drawn before any text and are moved by the same offsets as the texts.
  if (page.testMarks) printer.Printer->DrawTestMarks(page.outline, printer.OffsetX, printer.OffsetY);
  printer.Printer->Font().Face = page.face;
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      printer.SetFontHeightMM(height->millimetres);
    } else {
      const auto& item = std::get<TextItem>(step);
      // A positive column length selects vertical columns; 0 or less draws the text across.
      if (item.columnLength > 0) {
        printer.TextOutDownMM(item.x, item.y, item.columnLength, item.columnPitch, item.text);
      } else {
        printer.TextOutMM(item.x, item.y, item.text);
      }
    }
  }
}

}  // namespace

std::optional<MmRect> PrintedArea(const EnvelopePage& page, float shiftRight, float shiftDown) {
  std::optional<MmRect> area;
  for (const PageStep& step : page.steps) {
    const auto* item = std::get_if<TextItem>(&step);
    // Empty texts and font steps do not widen the box.
    if (!item || item->text.empty()) continue;
    if (!area) {
      // The first text gives a box of zero size at its corner. Example: texts at (10, 20) and (50,
      // 5) give left 10, top 5, width 40, height 15.
      area = MmRect{item->x, item->y, 0, 0};
      continue;
    }
    const float right = std::max(area->left + area->width, item->x);
    const float bottom = std::max(area->top + area->height, item->y);
    area->left = std::min(area->left, item->x);
    area->top = std::min(area->top, item->y);
    area->width = right - area->left;
    area->height = bottom - area->top;
  }
  if (area) {
    // The shifts move the box but leave its size as it is.
    area->left += shiftRight;
    area->top += shiftDown;
  }
  return area;
}

std::optional<CalibrationRefusal> CheckCalibration(const EnvelopePage& page, const PrinterCalibration& calibration) {
  // As the printer's offsets will hold them.
  return CheckCalibratedPlaces(page, static_cast<float>(calibration.shiftRight),
                               static_cast<float>(calibration.shiftDown));
}

void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt, const CalibrationLookup& calibration,
                  const PrintChoices& choices) {
  auto layout = choices.testPage ? LayOutTestPage(fields)
                                 : LayOutWritten(choices.writing, choices.addressing, fields, kWebAddress,
                                                 choices.notice, choices.nameWord);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    showPrompt(refusal->message);
    return;
  }
  if (choices.laidOut) choices.laidOut(std::get<EnvelopePage>(layout));
  try {
    // Returning here means the envelope printed. A refusal, or a calibration that cannot be read,
    // falls through to the fixed calibration prompt, and the refusal's own message is not shown.
    if (!PrintEnvelopes({std::get<EnvelopePage>(std::move(layout))}, {}, calibration)) return;
  } catch (const CalibrationUnreadable&) {
    // Bad input in the settings file, like bad geometry.
  }
  showPrompt(CalibrationPrompt());
}

std::optional<CalibrationRefusal> CalibrateCommand(const std::string& settingsFile, const std::string& printer,
                                                   const EnvelopeFields& fields,
                                                   const PrinterCalibration& calibration) {
  // Never stored when the next print of the settings' envelope would refuse it.
  const auto layout = LayOutEnvelope(fields, kWebAddress);
  if (const auto* page = std::get_if<EnvelopePage>(&layout)) {
    if (auto refusal = CheckCalibration(*page, calibration)) return refusal;
  }
  WriteCalibration(settingsFile, printer, calibration);
  return std::nullopt;
}

Texts CalibrationPrompt() { return ToTexts("信封格式有误"); }

std::optional<CalibrationRefusal> PrintEnvelopes(const PageSource& next, const PageProgress& progress,
                                                 const CalibrationLookup& calibration) {
  std::optional<EnvelopePage> page = next();
  // With no pages there is no printer object, no job and no refusal.
  if (!page) return std::nullopt;
  TMyPrinter printer;
  SetUpPage(printer, *page);
  // The sheet, shifts and turn are all set before PrintJob, because its BeginPrint writes them
  // into the device mode.
  Calibrate(printer, calibration);
  // The first page's, where the calibration moves it: the job's medium is
  // settled before any page is drawn.
  printer.Printed = PrintedArea(*page, printer.OffsetX, printer.OffsetY);
  // Refused before the job begins when the first page is off the sheet.
  if (auto refusal = CheckCalibratedPlaces(*page, printer.OffsetX, printer.OffsetY)) return refusal;
  PrintJob job(printer);
  for (std::size_t done = 0; page; page = next()) {
    // Every page is checked, the first one again. Returning here destroys the job without End,
    // which aborts it.
    if (auto refusal = CheckCalibratedPlaces(*page, printer.OffsetX, printer.OffsetY)) return refusal;
    if (done > 0) printer.NewPage();
    DrawPage(printer, *page);
    ++done;
    if (progress) progress(done);
  }
  job.End();
  return std::nullopt;
}

std::optional<CalibrationRefusal> PrintEnvelopes(const std::vector<EnvelopePage>& pages, const PageProgress& progress,
                                                 const CalibrationLookup& calibration) {
  std::size_t index = 0;
  // Each page is copied out of the vector as it is pulled, and index counts the pages handed out.
  return PrintEnvelopes(
      [&]() -> std::optional<EnvelopePage> {
        if (index == pages.size()) return std::nullopt;
        return pages[index++];
      },
      progress, calibration);
}

}  // namespace quillora
