// vCard files: any bytes parse or are refused within the bounds, and what is
// parsed and written back parses to the same contacts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "core/contacts/vcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillora;
  VCardLimits limits;
  limits.lineBytes = 4096;
  limits.cardBytes = 16384;
  const auto parsed = ParseVCards(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  const auto* contacts = std::get_if<std::vector<Contact>>(&parsed);
  // No contact writes no card, which is no vCard file.
  if (!contacts || contacts->empty()) return 0;
  const std::string written = WriteVCards(*contacts);
  const auto again = ParseVCards(written);
  const auto* reread = std::get_if<std::vector<Contact>>(&again);
  Check(reread != nullptr);
  Check(*reread == *contacts);
  Check(WriteVCards(*reread) == written);
  return 0;
}
