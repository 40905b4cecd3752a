#pragma once

namespace quillora {

// Millimetres per inch, held in single precision as the conversions need it.
inline constexpr float kMmPerInch = 25.4f;
// The same, exact, for drawing that follows no printer's rounding (outlines,
// test-page marks, image sizes).
inline constexpr double kExactMmPerInch = 25.4;

// A millimetre position, moved by offsetMm, in device pixels from the edge
// of the printable area that lies physicalOffset pixels inside the sheet.
// The quotient is rounded to single precision before the offset is taken
// off, and only then truncated: 38.1 mm at 600 dpi must give 900, not 899.
int MillimetresToPixels(float mm, float offsetMm, int pixelsPerInch, int physicalOffset);

// A character height in millimetres as whole device pixels, truncated.
int HeightToPixels(float mm, int pixelsPerInch);

}  // namespace quillora
