#pragma once

#include <cmath>

namespace quillora {

// The device mode and the envelope page count whole tenths of a millimetre,
// CUPS's media sizes whole hundredths.
inline constexpr int kTenthsPerMillimetre = 10;
inline constexpr int kHundredthsPerMillimetre = 100;

// A length on paper, held in millimetres: the one place where tenths and
// hundredths become millimetres and back. Each way is one division or one
// product, so whole tenths and hundredths give the millimetres of a plain
// division, and come back from them unchanged.
class Length {
 public:
  static constexpr Length Millimetres(double mm) { return Length(mm); }
  static constexpr Length Tenths(double tenths) { return Length(tenths / kTenthsPerMillimetre); }
  static constexpr Length Hundredths(double hundredths) { return Length(hundredths / kHundredthsPerMillimetre); }

  constexpr double millimetres() const { return mm_; }
  // The nearest whole unit, halves away from zero.
  int RoundedTenths() const { return static_cast<int>(std::lround(mm_ * kTenthsPerMillimetre)); }
  int RoundedHundredths() const { return static_cast<int>(std::lround(mm_ * kHundredthsPerMillimetre)); }

 private:
  explicit constexpr Length(double mm) : mm_(mm) {}

  double mm_;
};

}  // namespace quillora
