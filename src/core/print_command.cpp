#include "core/print_command.h"

#include "core/build_info.h"
#include "core/envelope_layout.h"
#include "core/my_printer.h"
#include "core/print_job.h"

namespace quillora {

void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt) {
  const auto layout = LayOutEnvelope(fields, kWebAddress);
  if (const auto* refusal = std::get_if<Refusal>(&layout)) {
    showPrompt(refusal->message);
    return;
  }
  const EnvelopePage& page = std::get<EnvelopePage>(layout);
  TMyPrinter printer;
  SetUpPage(printer, page);
  PrintJob job(printer);
  DrawPage(printer, page);
  job.End();
}

}  // namespace quillora
