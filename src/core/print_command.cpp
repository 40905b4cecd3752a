/*
 * Runs the Print command: the envelope is laid out, a refusal goes to the prompt, and otherwise
 * the page is printed through PrintEnvelopes. Pages come one at a time from a PageSource, and the
 * first one decides the sheet size and orientation. A PrintJob keeps the job open only until End()
 * or a failure.
 */
#include "core/print_command.h"

#include "core/build_info.h"
#include "core/my_printer.h"
#include "core/print_job.h"

namespace quillora {
namespace {

void SetUpPage(TMyPrinter& printer, const EnvelopePage& page) {
  printer.Orientation = DMORIENT_LANDSCAPE;
  printer.PaperLength = page.paperLength;
  printer.PaperWidth = page.paperWidth;
}

void DrawPage(TMyPrinter& printer, const EnvelopePage& page) {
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

void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt) {
  auto layout = LayOutEnvelope(fields, kWebAddress);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    showPrompt(refusal->message);
    return;
  }
  PrintEnvelopes({std::get<EnvelopePage>(std::move(layout))});
}

void PrintEnvelopes(const PageSource& next, const PageProgress& progress) {
  std::optional<EnvelopePage> page = next();
  // With no pages, no printer object is made and no job is opened.
  if (!page) return;
  TMyPrinter printer;
  SetUpPage(printer, *page);
  PrintJob job(printer);
  for (std::size_t done = 0; page; page = next()) {
    // Each page after the first is started with NewPage, so N pages make one job of N pages.
    if (done > 0) printer.NewPage();
    DrawPage(printer, *page);
    if (progress) progress(++done);
  }
  job.End();
}

void PrintEnvelopes(const std::vector<EnvelopePage>& pages, const PageProgress& progress) {
  std::size_t index = 0;
  PrintEnvelopes([&]() -> std::optional<EnvelopePage> {
    if (index == pages.size()) return std::nullopt;
    return pages[index++];
  }, progress);
}

}  // namespace quillora
