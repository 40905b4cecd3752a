#pragma once

#include <string>

#include "core/envelope/item_warning.h"

namespace quillora {

// "Addr1: U+2F24 (⼤) is not in the printing font", "Name1 runs 4.2 mm past
// the envelope's right edge".
std::string DescribeWarning(const ItemWarning& warning);

}  // namespace quillora
