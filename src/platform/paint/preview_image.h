#pragma once

#include <QImage>
#include <string>

#include "core/envelope/envelope_page.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer_calibration.h"

namespace quillora {

// The envelope page as it would be printed, on a white sheet at dpi pixels
// per inch; with outline, the envelope's edges and its postcode boxes, and
// the post office's zones shaded under the texts unless the postal check is
// off, are added in a light colour (they are on the envelope, never printed). A
// printer's calibration moves the texts as its jobs do and turns the whole
// sheet as the job's page is turned.
QImage RenderPreview(const EnvelopePage& page, int dpi, bool outline, const PrinterCalibration& calibration = {},
                     PostalCheck postal = PostalCheck::kOn);

// The sheet's pixels at dpi, whole, as RenderPreview draws them.
QSize PreviewSize(const EnvelopePage& page, int dpi);

// The preview as the bytes of a PNG file. Raises Exception naming file.
std::string PreviewPng(const EnvelopePage& page, const std::string& file, int dpi, bool outline,
                       PostalCheck postal = PostalCheck::kOn);

}  // namespace quillora
