/*
 * Checks a postcode against the address it goes with, both in UTF-8. A table of province-level
 * regions is parsed once into Regions(), which maps each two-digit postcode prefix to a region
 * name. The same names are matched against the start of the address. CheckPostcodeRegion trims
 * both texts, looks up each side, and reports a mismatch only when both sides name a region and
 * the names differ.
 */
#include "core/postal/postcode_region.h"

#include <algorithm>
#include <vector>

#include "core/postal/postal_tables.h"

namespace quillora {
namespace {

// Repeats until no lead is left, so a space, then the country, then another space are all removed;
// only ASCII spaces are taken off the end.
std::string_view Trimmed(std::string_view text) {
  // Half- and full-width spaces, and the country some addresses start with.
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::string_view lead : {std::string_view(" "), std::string_view("\u3000"), std::string_view("中国")}) {
      if (text.starts_with(lead)) {
        text.remove_prefix(lead.size());
        cut = true;
      }
    }
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

struct Region {
  std::vector<std::string_view> prefixes;
  std::string_view name;  // as an address starts with it
};

// Parsed once: a list asks this of every envelope.
const std::vector<Region>& Regions() {
  static const std::vector<Region> kRegions = [] {
    std::vector<Region> regions;
    for (const auto& row : TableRows(PostcodeRegionTable())) {
      Region& region = regions.emplace_back();
      region.name = row.at(1);
      // Takes two characters out of every three, so the prefixes column holds two-digit codes with
      // one character between them: "10 11" gives "10" and "11".
      for (std::size_t start = 0; start + 2 <= row.at(0).size(); start += 3) {
        region.prefixes.push_back(row[0].substr(start, 2));
      }
    }
    return regions;
  }();
  return kRegions;
}

std::string_view RegionOfPrefix(std::string_view prefix) {
  for (const Region& region : Regions()) {
    if (std::find(region.prefixes.begin(), region.prefixes.end(), prefix) != region.prefixes.end()) {
      return region.name;
    }
  }
  return {};
}

// The first region in table order whose name starts the address wins.
std::string_view RegionOfAddress(std::string_view address) {
  for (const Region& region : Regions()) {
    if (address.starts_with(region.name)) return region.name;
  }
  return {};
}

}  // namespace

std::optional<RegionMismatch> CheckPostcodeRegion(std::string_view postcode, std::string_view address) {
  const std::string_view code = Trimmed(postcode);
  if (code.size() != 6 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::string_view byCode = RegionOfPrefix(code.substr(0, 2));
  const std::string_view byAddress = RegionOfAddress(Trimmed(address));
  if (byCode.empty() || byAddress.empty() || byCode == byAddress) return std::nullopt;
  return RegionMismatch{byCode, byAddress};
}

}  // namespace quillora
