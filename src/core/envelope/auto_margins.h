#pragma once

#include "core/base/prompt.h"
#include "core/envelope/envelope_fields.h"

namespace quillora {

// Fills the ten position fields with the standard layout for the envelope's
// length and width. A refused command (message through showPrompt) changes
// no field.
void AutoMarginsCommand(EnvelopeFields& fields, const PromptSink& showPrompt);

}  // namespace quillora
