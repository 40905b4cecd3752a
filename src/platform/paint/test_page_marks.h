#pragma once

#include "core/envelope/envelope_page.h"
#include "core/envelope/test_page.h"
#include "platform/paint/page_painter.h"

class QPainter;
class QRectF;
class QString;

namespace quillora {

// Draws a test page's marks with the sheet's top-left corner at the
// painter's origin: the envelope's outline and postcode boxes, millimetre
// rulers along the envelope's top and left edges, and the two crosses with
// their distances from the envelope's edges written beside them; a note,
// when given, across the envelope's middle.
void PaintTestMarks(QPainter& painter, const EnvelopeOutline& outline, Resolution resolution, const QString& note = {});

// Draws into area (in the painter's units) how the envelope goes into the
// feed: the envelope from above as it lies, its edge that goes in first
// towards the arrow at the top, its stamp and postcode boxes where they
// are, the flap dashed behind it; and a line saying so below.
void PaintInsertion(QPainter& painter, const QRectF& area, const Insertion& insertion);

// The line PaintInsertion writes: "Address side up, stamp edge first; ...".
QString DescribeInsertion(const Insertion& insertion);

}  // namespace quillora
