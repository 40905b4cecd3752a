#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/envelope/envelope_page.h"

namespace quillora {

// An area of the envelope's address side that the post office's sorting
// machines read or print on, in millimetres on the sheet.
struct PostalZone {
  enum class Kind {
    MachineReading,  // the recipient's postcode is read here: only its boxes may be printed
    Barcode,         // the sorting barcode is printed here: kept blank
  };
  Kind kind = Kind::MachineReading;
  MmRect area;
  bool operator==(const PostalZone&) const = default;
};

// Whether an envelope is held against the zones and its recipient's
// postcode against the address; one not made to the standard has no use
// for it.
enum class PostalCheck { kOn, kOff };

// The zones of the envelope standard on that envelope, cut to its edges;
// none on an envelope standing.
std::vector<PostalZone> PostalZonesOf(const MmRect& envelope);

// The zones that an item's ink, shown by the field of that settings key,
// lies in; the recipient's postcode belongs in the machine-reading zone.
std::vector<PostalZone::Kind> ZonesEntered(std::span<const PostalZone> zones, const MmRect& ink,
                                           std::string_view field);

}  // namespace quillora
