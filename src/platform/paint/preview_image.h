#pragma once

#include <QImage>
#include <string>

#include "core/envelope/envelope_page.h"

namespace quillora {

// The envelope page as it would be printed, on a white sheet at dpi pixels
// per inch; with outline, the envelope's edges and its postcode boxes are
// added in a light colour (they are on the envelope, never printed).
QImage RenderPreview(const EnvelopePage& page, int dpi, bool outline);

// The preview as the bytes of a PNG file. Raises Exception naming file.
std::string PreviewPng(const EnvelopePage& page, const std::string& file, int dpi, bool outline);

}  // namespace quillora
