#pragma once

#include <string_view>
#include <variant>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/name_word.h"
#include "core/text/texts.h"

namespace quillora {

// Why an envelope cannot be printed: the message shown to the user, the
// settings key of the field at fault and what is wrong with its text.
struct Refusal {
  enum class Fault { Empty, NotANumber, OutOfRange, TooLong };
  Texts message;
  std::string_view field;
  Fault fault = Fault::NotANumber;
};

// Whether the envelope carries the notice line; some senders do not want
// it on their mail.
enum class NoticeLine { kPrinted, kLeftOut };

// Checks and converts the fields and lays the envelope out; nothing is
// printed. The notice line carries webAddress; nameWord (one of NameWords,
// UTF-8) follows the recipient's name.
std::variant<EnvelopePage, Refusal> LayOutEnvelope(const EnvelopeFields& fields, std::string_view webAddress,
                                                   NoticeLine notice = NoticeLine::kPrinted,
                                                   std::string_view nameWord = kDefaultNameWord);

// The test page of the fields' envelope: its size and positions are checked
// as LayOutEnvelope checks them, its texts are not used, so a settings file
// without an address has one.
std::variant<EnvelopePage, Refusal> LayOutTestPage(const EnvelopeFields& fields);

}  // namespace quillora
