#pragma once

#include "core/envelope/envelope_page.h"
#include "platform/paint/page_painter.h"

class QPainter;

namespace quillora {

// Draws a test page's marks with the sheet's top-left corner at the
// painter's origin: the envelope's outline and postcode boxes, millimetre
// rulers along the envelope's top and left edges, and the two crosses with
// their distances from the envelope's edges written beside them.
void PaintTestMarks(QPainter& painter, const EnvelopeOutline& outline, Resolution resolution);

}  // namespace quillora
