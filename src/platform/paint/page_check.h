#pragma once

#include <vector>

#include "core/envelope/envelope_page.h"
#include "core/envelope/item_warning.h"
#include "core/postal/postal_zones.h"

namespace quillora {

// The characters of the page that the envelope face cannot draw, once per
// item, the items that run past the envelope, and, with the postal check,
// the items in the post office's zones and a postcode of another region
// than the address, measured in the face and at the em sizes the page
// painter uses. Raises Exception when no face is installed; needs the
// application object.
std::vector<ItemWarning> CheckPage(const EnvelopePage& page, PostalCheck postal = PostalCheck::kOn);

}  // namespace quillora
