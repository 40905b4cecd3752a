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

// A zone's extent along one side: from and to, measured from one edge.
struct Extent {
  bool fromLow = true;  // from the left or top edge
  float from = 0, to = 0;
};

struct ZoneRow {
  PostalZone::Kind kind;
  Extent across, down;
};

Extent ExtentOf(std::string_view edge, std::string_view from, std::string_view to) {
  const bool fromLow = edge == "left" || edge == "top";
  if (!fromLow && edge != "right" && edge != "bottom") throw std::logic_error("bad edge in the postal zone table");
  return {fromLow, Number(from), Number(to)};
}

std::vector<ZoneRow> ZoneRows() {
  std::vector<ZoneRow> rows;
  for (const auto& row : TableRows(PostalZoneTable())) {
    if (row.size() != 7) throw std::logic_error("bad row in the postal zone table");
    if (row[0] != "machine-reading" && row[0] != "barcode") throw std::logic_error("bad zone in the postal zone table");
    rows.push_back({row[0] == "machine-reading" ? PostalZone::Kind::MachineReading : PostalZone::Kind::Barcode,
                    ExtentOf(row[1], row[2], row[3]), ExtentOf(row[4], row[5], row[6])});
  }
  return rows;
}

// The extent on the side [low, high], cut to it.
std::pair<float, float> Span(const Extent& extent, float low, float high) {
  const float a = extent.fromLow ? low + extent.from : high - extent.to;
  const float b = extent.fromLow ? low + extent.to : high - extent.from;
  return {std::clamp(a, low, high), std::clamp(b, low, high)};
}

}  // namespace

std::vector<PostalZone> PostalZonesOf(const MmRect& envelope) {
  // Parsed once: a list asks this of every envelope.
  static const std::vector<ZoneRow> kRows = ZoneRows();
  std::vector<PostalZone> zones;
  // The table's zones are those of an envelope lying; one standing is
  // written top to bottom, and the machines read it another way.
  if (envelope.height > envelope.width) return zones;
  for (const ZoneRow& row : kRows) {
    const auto [left, right] = Span(row.across, envelope.left, envelope.left + envelope.width);
    const auto [top, bottom] = Span(row.down, envelope.top, envelope.top + envelope.height);
    zones.push_back({row.kind, {left, top, right - left, bottom - top}});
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
