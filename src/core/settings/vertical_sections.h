#pragma once

#include <optional>
#include <string>

#include "core/base/exception.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/vertical_positions.h"

namespace quillora {

// Positions for envelopes written top to bottom that cannot be used: not
// numbers, or off the envelope. Refused input, as bad geometry is.
class VerticalPositionsUnreadable : public Exception {
 public:
  using Exception::Exception;
};

// The settings file's section for an envelope's size (lying, as the fields
// give it), apart from [Config], which holds no size's own places:
// "Vertical 220x110".
std::string VerticalSection(double length, double width);

// The first of the positions that lies off the envelope of length by width
// standing (a Left past its width, an Up or the end of a Length past its
// height, anything negative), as a message; empty when all lie on it.
std::string VerticalPositionsOffEnvelope(const VerticalPositions& positions, double length, double width);
// That position's key; nullptr when all lie on the envelope.
const VerticalPositionKey* FirstPositionOffEnvelope(const VerticalPositions& positions, double length, double width);

// The positions kept for the size; nothing when the file or the section is
// missing. A key the section lacks takes its value from automatic. Raises
// VerticalPositionsUnreadable naming the file, the section, the key and its
// text, for a value that is not a plain decimal or that lies off the
// envelope.
std::optional<VerticalPositions> ReadVerticalPositions(const std::string& settingsFile, double length, double width,
                                                       const VerticalPositions& automatic);

// Writes the size's section, every key, keeping everything else in the
// file. Raises VerticalPositionsUnreadable for positions off the envelope,
// Exception("Unable to write to " + path).
void WriteVerticalPositions(const std::string& settingsFile, double length, double width,
                            const VerticalPositions& positions);

// What the file keeps for the fields' size, for LayOutVerticalEnvelope:
// nothing when it keeps nothing or the size is not a number; a refusal
// (naming file, section and key) in place of positions it cannot use.
std::optional<KeptVerticalPositions> KeptVerticalPositionsFor(const std::string& settingsFile,
                                                              const EnvelopeFields& fields);

}  // namespace quillora
