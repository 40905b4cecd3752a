#pragma once

#include <vector>

#include "core/envelope/envelope_page.h"
#include "core/envelope/item_warning.h"

namespace quillora {

// The characters of the page that the envelope face cannot draw, once per
// item, and the items that run past the envelope, measured in the face and
// at the em sizes the page painter uses. Raises Exception when no face is
// installed; needs the application object.
std::vector<ItemWarning> CheckPage(const EnvelopePage& page);

}  // namespace quillora
