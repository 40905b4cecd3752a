#include "core/print_command.h"

#include "core/build_info.h"
#include "core/my_printer.h"
#include "core/print_job.h"

namespace quillora {

void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt) {
  auto layout = LayOutEnvelope(fields, kWebAddress);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    showPrompt(refusal->message);
    return;
  }
  PrintEnvelopes({std::get<EnvelopePage>(std::move(layout))});
}

void PrintEnvelopes(const std::vector<EnvelopePage>& pages, const PageProgress& progress) {
  if (pages.empty()) return;
  TMyPrinter printer;
  SetUpPage(printer, pages.front());
  PrintJob job(printer);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) printer.NewPage();
    DrawPage(printer, pages[i]);
    if (progress) progress(i + 1);
  }
  job.End();
}

}  // namespace quillora
