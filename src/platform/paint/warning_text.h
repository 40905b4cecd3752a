#pragma once

#include <string>

#include "core/envelope/item_warning.h"

namespace quillora {

// How a warning names its item: by the field's settings key, as
// quillora-print's lines do beside the settings file, or by the Chinese name
// the window labels it with.
enum class ItemNaming { kByKey, kByLabel };

// "Addr1: U+2F24 (⼤) is not in the printing font", "Name1 runs 4.2 mm past
// the envelope's right edge", in the catalog's language: the one wording of
// a page's warnings for the preview, the status line and quillora-print.
std::string DescribeWarning(const ItemWarning& warning, ItemNaming naming = ItemNaming::kByKey);

}  // namespace quillora
