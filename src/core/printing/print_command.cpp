#include "core/printing/print_command.h"

#include "core/base/build_info.h"
#include "core/printing/my_printer.h"
#include "core/printing/print_job.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

void SetUpPage(TMyPrinter& printer, const EnvelopePage& page) {
  printer.Orientation = DMORIENT_LANDSCAPE;
  printer.PaperLength = page.paperLength;
  printer.PaperWidth = page.paperWidth;
}

std::string PrinterName(TMyPrinter& printer) {
  std::string device, driver, port;
  DeviceModeHandle handle = 0;
  printer.Printer->GetPrinter(device, driver, port, handle);
  return device;
}

// Through the wrapper's extra offsets and the page turn: the layout itself
// stays as it is.
void Calibrate(TMyPrinter& printer, const CalibrationLookup& calibration) {
  if (!calibration) return;
  const PrinterCalibration c = calibration(PrinterName(printer));
  printer.OffsetX = static_cast<float>(c.shiftRight);
  printer.OffsetY = static_cast<float>(c.shiftDown);
  printer.Turned = c.turn;
}

// A text the layout places on the sheet must not be moved off it.
std::optional<CalibrationRefusal> CheckCalibratedPlaces(const TMyPrinter& printer, const EnvelopePage& page) {
  for (const PageStep& step : page.steps) {
    const auto* item = std::get_if<TextItem>(&step);
    if (!item) continue;
    const bool offAcross = item->x >= 0 && item->x + printer.OffsetX < 0;
    const bool offDown = item->y >= 0 && item->y + printer.OffsetY < 0;
    if (offAcross || offDown) {
      return CalibrationRefusal{"The printer's calibration moves \"" + Excerpt(FromTexts(item->text)) +
                                "\" off the sheet, to " + FormatMillimetres(item->x + printer.OffsetX) + " x " +
                                FormatMillimetres(item->y + printer.OffsetY) + " mm"};
    }
  }
  return std::nullopt;
}

void DrawPage(TMyPrinter& printer, const EnvelopePage& page) {
  if (page.testMarks) printer.Printer->DrawTestMarks(page.outline, printer.OffsetX, printer.OffsetY);
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      printer.SetFontHeightMM(height->millimetres);
    } else {
      const auto& item = std::get<TextItem>(step);
      printer.TextOutMM(item.x, item.y, item.text);
    }
  }
}

}  // namespace

void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt, const CalibrationLookup& calibration,
                  const PrintChoices& choices) {
  auto layout = LayOutEnvelope(fields, kWebAddress, choices.notice);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    showPrompt(refusal->message);
    return;
  }
  if (choices.laidOut) choices.laidOut(std::get<EnvelopePage>(layout));
  if (PrintEnvelopes({std::get<EnvelopePage>(std::move(layout))}, {}, calibration)) {
    showPrompt(ToTexts("信封格式有误"));
  }
}

std::optional<CalibrationRefusal> PrintEnvelopes(const PageSource& next, const PageProgress& progress,
                                                 const CalibrationLookup& calibration) {
  std::optional<EnvelopePage> page = next();
  if (!page) return std::nullopt;
  TMyPrinter printer;
  SetUpPage(printer, *page);
  Calibrate(printer, calibration);
  // Refused before the job begins when the first page is off the sheet.
  if (auto refusal = CheckCalibratedPlaces(printer, *page)) return refusal;
  PrintJob job(printer);
  for (std::size_t done = 0; page; page = next()) {
    if (auto refusal = CheckCalibratedPlaces(printer, *page)) return refusal;
    if (done > 0) printer.NewPage();
    DrawPage(printer, *page);
    if (progress) progress(++done);
  }
  job.End();
  return std::nullopt;
}

std::optional<CalibrationRefusal> PrintEnvelopes(const std::vector<EnvelopePage>& pages, const PageProgress& progress,
                                                 const CalibrationLookup& calibration) {
  std::size_t index = 0;
  return PrintEnvelopes(
      [&]() -> std::optional<EnvelopePage> {
        if (index == pages.size()) return std::nullopt;
        return pages[index++];
      },
      progress, calibration);
}

}  // namespace quillora
