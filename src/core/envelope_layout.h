#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "core/envelope_fields.h"
#include "core/texts.h"

namespace quillora {

class TMyPrinter;

// One call on the printer wrapper: a character height, or a text at a
// millimetre position.
struct PageStep {
  enum class Kind { FontHeight, Text };
  Kind kind;
  float x = 0.0f;  // FontHeight: the height in millimetres
  float y = 0.0f;
  Texts text;

  bool operator==(const PageStep&) const = default;
};

// An envelope ready to print: the custom landscape sheet and what goes on it.
struct EnvelopePage {
  std::int16_t paperLength = 0;  // tenths of a millimetre
  std::int16_t paperWidth = 0;
  std::vector<PageStep> steps;
};

// Why an envelope cannot be printed: the message shown to the user, and the
// settings key of the field at fault.
struct Refusal {
  Texts message;
  std::string_view field;
};

// Checks and converts the fields and lays the envelope out; nothing is
// printed. The notice line carries webAddress.
std::variant<EnvelopePage, Refusal> LayOutEnvelope(const EnvelopeFields& fields,
                                                   std::string_view webAddress);

// Sets the wrapper's page setup for the page (before BeginPrint).
void SetUpPage(TMyPrinter& printer, const EnvelopePage& page);

// Draws the page's steps inside an open job.
void DrawPage(TMyPrinter& printer, const EnvelopePage& page);

}  // namespace quillora
