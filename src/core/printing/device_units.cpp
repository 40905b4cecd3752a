/*
 * Converts millimetres to device pixels, and clamps any result beyond int.
 */
#include "core/printing/device_units.h"

#include <limits>

namespace quillora {
namespace {

// Pixel values beyond int are out of range anyway; clamp instead of UB.
int TruncateToInt(long double value) {
  constexpr long double lo = std::numeric_limits<int>::min();
  constexpr long double hi = std::numeric_limits<int>::max();
  // The negated test also catches NaN, which becomes 0; values below INT_MIN become INT_MIN.
  if (!(value >= lo)) return value != value ? 0 : std::numeric_limits<int>::min();
  if (value > hi) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace

int MillimetresToPixels(float mm, float offsetMm, int pixelsPerInch, int physicalOffset) {
  const long double quotient =
      (static_cast<long double>(mm) + offsetMm) * pixelsPerInch / static_cast<long double>(kMmPerInch);
  const float single = static_cast<float>(quotient);
  // Example: 10 mm at 600 dpi is about 236.22 pixels, and a physical offset of 50 leaves 186.22,
  // which truncates to 186.
  return TruncateToInt(static_cast<long double>(single) - physicalOffset);
}

int HeightToPixels(float mm, int pixelsPerInch) {
  const long double quotient = static_cast<long double>(pixelsPerInch) * mm / static_cast<long double>(kMmPerInch);
  // Example: 5 mm at 300 dpi is about 59.06, which gives 59.
  return TruncateToInt(static_cast<float>(quotient));
}

}  // namespace quillora
