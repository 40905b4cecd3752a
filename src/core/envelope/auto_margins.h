#pragma once

#include "core/base/prompt.h"
#include "core/envelope/envelope_fields.h"

namespace quillora {

// Fills the ten position fields with the standard layout for the envelope's
// length and width. A refused command (message through showPrompt) changes
// no field.
void AutoMarginsCommand(EnvelopeFields& fields, const PromptSink& showPrompt);

// The same, with the sender moved up out of the post office's barcode zone,
// so that only the notice line (15 mm above the bottom edge wherever it
// is printed) can still enter one of the envelope standard's zones.
void PostalLayoutCommand(EnvelopeFields& fields, const PromptSink& showPrompt);

}  // namespace quillora
