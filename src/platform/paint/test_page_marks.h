#pragma once

#include "core/envelope/envelope_page.h"
#include "platform/paint/page_painter.h"

class QPainter;
class QString;

namespace quillora {

// Draws a test page's marks with the sheet's top-left corner at the
// painter's origin: the envelope's outline and postcode boxes, millimetre
// rulers along the envelope's top and left edges, and the two crosses with
// their distances from the envelope's edges written beside them; a note,
// when given, across the envelope's middle.
void PaintTestMarks(QPainter& painter, const EnvelopeOutline& outline, Resolution resolution, const QString& note = {});

}  // namespace quillora
