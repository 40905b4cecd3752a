#include "fonts/layout_table.h"

#include "fonts/big_endian.h"

namespace quillora {

std::string WriteEmptySubstitutionTable() {
  std::string table;
  Append16(table, 1);  // version 1.0
  Append16(table, 0);
  // The script, feature and lookup lists, each empty, after the header.
  for (const std::uint32_t offset : {10u, 12u, 14u}) Append16(table, offset);
  for (int list = 0; list < 3; ++list) Append16(table, 0);
  return table;
}

}  // namespace quillora
