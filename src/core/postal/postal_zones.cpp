#include "core/postal/postal_zones.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/envelope/envelope_fields.h"
#include "core/postal/postal_tables.h"

namespace quillora {
namespace {

// Ink that only touches a zone's edge is no more than the feed's own drift.
constexpr float kLeewayMm = 0.1f;

float Number(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::logic_error("bad number in the postal zone table");
  }
  return value;
}

// The span [from, to] measured from one edge of [low, high], cut to it.
std::pair<float, float> Span(std::string_view edge, float from, float to, float low, float high) {
  const bool fromLow = edge == "left" || edge == "top";
  if (!fromLow && edge != "right" && edge != "bottom") throw std::logic_error("bad edge in the postal zone table");
  const float a = fromLow ? low + from : high - to;
  const float b = fromLow ? low + to : high - from;
  return {std::clamp(a, low, high), std::clamp(b, low, high)};
}

}  // namespace

std::vector<PostalZone> PostalZonesOf(const MmRect& envelope) {
  std::vector<PostalZone> zones;
  // The table's zones are those of an envelope lying; one standing is
  // written top to bottom, and the machines read it another way.
  if (envelope.height > envelope.width) return zones;
  for (const auto& row : TableRows(PostalZoneTable())) {
    if (row.size() != 7) throw std::logic_error("bad row in the postal zone table");
    const auto [left, right] =
        Span(row[1], Number(row[2]), Number(row[3]), envelope.left, envelope.left + envelope.width);
    const auto [top, bottom] =
        Span(row[4], Number(row[5]), Number(row[6]), envelope.top, envelope.top + envelope.height);
    if (row[0] != "machine-reading" && row[0] != "barcode") throw std::logic_error("bad zone in the postal zone table");
    const PostalZone::Kind kind =
        row[0] == "machine-reading" ? PostalZone::Kind::MachineReading : PostalZone::Kind::Barcode;
    zones.push_back({kind, {left, top, right - left, bottom - top}});
  }
  return zones;
}

std::vector<PostalZone::Kind> ZonesEntered(std::span<const PostalZone> zones, const MmRect& ink,
                                           std::string_view field) {
  std::vector<PostalZone::Kind> entered;
  for (const PostalZone& zone : zones) {
    if (zone.kind == PostalZone::Kind::MachineReading && field == KeyOf(&EnvelopeFields::Postcode1)) continue;
    const float across =
        std::min(ink.left + ink.width, zone.area.left + zone.area.width) - std::max(ink.left, zone.area.left);
    const float down =
        std::min(ink.top + ink.height, zone.area.top + zone.area.height) - std::max(ink.top, zone.area.top);
    if (across >= kLeewayMm && down >= kLeewayMm) entered.push_back(zone.kind);
  }
  return entered;
}

}  // namespace quillora
