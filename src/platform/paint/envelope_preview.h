#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/vertical_layout.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer_calibration.h"
#include "platform/output/margin_watch.h"

namespace quillora {

// Something the preview marks: a text's cell on the sheet, in millimetres
// with the calibration's shift applied and before any turn, and what is
// wrong with it; a note on the whole envelope has no place.
struct PreviewMark {
  std::optional<MmRect> where;
  QString text;
};

// What the preview of a set of fields shows.
struct EnvelopePreview {
  // The envelope laid out; none when the fields cannot be.
  std::optional<EnvelopePage> page;
  // Print's prompt for fields it would refuse; empty when it would print.
  QString refusal;
  std::vector<PreviewMark> marks;
  // Whether the envelope was held against the post office's zones, which
  // are then shaded.
  PostalCheck postal = PostalCheck::kOn;
};

// The printer's unprintable margins for a sheet, on the page as the job
// draws it; none when they are not known.
using MarginLookup = std::function<std::optional<MarginWatch>(const EnvelopePage& page)>;

// Lays the fields out as Print would and marks what prints wrongly: texts
// past the envelope's edge, characters the face cannot draw, texts that
// start in the printer's unprintable margin and, with the postal check,
// what the post office could misread. nameWord follows the recipient's
// name. Needs the application object.
EnvelopePreview PreviewEnvelope(const EnvelopeFields& fields, const PrinterCalibration& calibration,
                                const MarginLookup& margins, NoticeLine notice = NoticeLine::kPrinted,
                                PostalCheck postal = PostalCheck::kOn, std::string_view nameWord = kDefaultNameWord,
                                Addressing addressing = Addressing::kDomestic, Writing writing = Writing::kAcross);

// The marks of a laid-out page (see PreviewEnvelope).
std::vector<PreviewMark> MarkPage(const EnvelopePage& page, const PrinterCalibration& calibration,
                                  const std::optional<MarginWatch>& margins, PostalCheck postal = PostalCheck::kOn);

}  // namespace quillora
