#pragma once

#include <optional>
#include <string_view>

namespace quillora {

// A postcode whose first two digits name another province-level region
// than the one its address starts with: almost always a slip of typing or
// a leading zero a spreadsheet dropped.
struct RegionMismatch {
  std::string_view postcodeRegion;  // as the region table names them, UTF-8
  std::string_view addressRegion;
  bool operator==(const RegionMismatch&) const = default;
};

// Both texts in UTF-8. Nothing is said of a postcode that is not six
// digits, of a prefix no region has, or of an address that does not start
// with a region (most name only their city).
std::optional<RegionMismatch> CheckPostcodeRegion(std::string_view postcode, std::string_view address);

}  // namespace quillora
