#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/name_word.h"
#include "core/envelope/vertical_positions.h"

namespace quillora {

// How an envelope is written: across, as the standard envelopes are, or top
// to bottom in columns from the right, as traditional stationery is.
enum class Writing { kAcross, kDown };

// Where the texts of an envelope written top to bottom go, in millimetres
// from the top-left corner of the envelope standing (its short side across).
// A column's place is the top-left corner of the first (rightmost) column's
// cell; further columns go to the left, pitch apart.
struct ColumnBlock {
  double x = 0, y = 0;
  double length = 0;  // down the column
  double pitch = 0;
  double height = 0;  // the characters' em
  bool operator==(const ColumnBlock&) const = default;
};

struct VerticalPlaces {
  double across = 0, down = 0;  // the envelope standing
  ColumnBlock recipient;        // address, in the right-hand columns
  ColumnBlock name;             // the name and its word, in the middle, larger
  ColumnBlock sender;           // address then name, lower left
  // The recipient's six postcode boxes across the top left, as on the
  // national standard's envelopes; the stamp goes in the top right corner.
  double postcodeLeft = 0, postcodeUp = 0, postcodeGap = 0;
  // The sender's postcode across, in the bottom left corner.
  double senderPostcodeLeft = 0, senderPostcodeUp = 0;
  bool operator==(const VerticalPlaces&) const = default;
};

// The places on an envelope of length by width millimetres (the size as the
// fields give it, lying) turned upright, for a character height of
// characterHeight millimetres.
VerticalPlaces AutomaticVerticalPlaces(double length, double width, double characterHeight);

// The places a user may move, and the places with them moved; the pitches
// and character heights stay.
VerticalPositions PositionsOf(const VerticalPlaces& places);
VerticalPlaces MovedTo(VerticalPlaces places, const VerticalPositions& positions);

// AutomaticVerticalPlaces' positions for the fields' size and character
// height; nothing when those are not numbers.
std::optional<VerticalPositions> AutomaticVerticalPositions(const EnvelopeFields& fields);

// Whether kept positions are those of an envelope of length by width.
bool KeptForSize(const KeptVerticalPositions& kept, double length, double width);

// The envelope of the fields written top to bottom, right to left: their
// texts, size and character height, checked as LayOutEnvelope checks them,
// at AutomaticVerticalPlaces moved to the fields' verticalPositions where
// those are kept for its size (the horizontal positions are not used); kept
// positions with a refusal refuse the envelope with it. The sheet stands:
// paperLength across, paperWidth down.
std::variant<EnvelopePage, Refusal> LayOutVerticalEnvelope(const EnvelopeFields& fields,
                                                           std::string_view nameWord = kDefaultNameWord);

// LayOutVerticalEnvelope, or LayOutAddressedEnvelope across; stationery
// written top to bottom carries no notice line and is addressed at home.
std::variant<EnvelopePage, Refusal> LayOutWritten(Writing writing, Addressing addressing, const EnvelopeFields& fields,
                                                  std::string_view webAddress, NoticeLine notice,
                                                  std::string_view nameWord);

}  // namespace quillora
