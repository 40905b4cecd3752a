#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/name_word.h"
#include "core/text/texts.h"

namespace quillora {

// Whether an envelope goes within China or abroad.
enum class Addressing { kDomestic, kInternational };

// The sender's country when none is given: this program posts from China.
inline constexpr std::string_view kDefaultSenderCountry = "CHINA";

// Lays out an envelope abroad in Latin letters, as the UPU and GB/T 22657.2
// address one: the sender's block at the top left, its country named; the
// recipient's block in the lower right half, its postcode at the end of the
// last address line and the country alone on the last line, in capitals;
// no postcode boxes. The envelope is one of the international sizes (C6,
// DL, C5, C4); Postcode1Height is the recipient's character height, the
// sender's is smaller, and the other positions are not used. A comma in an
// address ends its line. The page is drawn in the Latin face.
std::variant<EnvelopePage, Refusal> LayOutInternationalEnvelope(const EnvelopeFields& fields,
                                                                std::string_view webAddress,
                                                                NoticeLine notice = NoticeLine::kPrinted);

// The envelope as addressed: abroad, or LayOutEnvelope's (which alone
// takes the word after the name).
std::variant<EnvelopePage, Refusal> LayOutAddressedEnvelope(const EnvelopeFields& fields, Addressing addressing,
                                                            std::string_view webAddress,
                                                            NoticeLine notice = NoticeLine::kPrinted,
                                                            std::string_view nameWord = kDefaultNameWord);

// An address typed on one line, a line for each part between commas
// (ASCII or full-width), blanks around each part dropped; UTF-8.
std::vector<std::string> AddressLines(std::string_view utf8);

// The text with its Latin letters (ASCII, Latin-1 and Latin Extended-A) in
// capitals, the rest as it is; UTF-8.
std::string LatinCapitals(std::string_view utf8);

}  // namespace quillora
