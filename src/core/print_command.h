#pragma once

#include "core/envelope_fields.h"
#include "core/prompt.h"

namespace quillora {

// The Print command: refuses bad fields through showPrompt, otherwise prints
// one envelope as one job of one page on the application-wide printer.
// Failures of the printing service are raised as Exception; a job they
// interrupt is aborted, never left open.
void PrintCommand(const EnvelopeFields& fields, const PromptSink& showPrompt);

}  // namespace quillora
