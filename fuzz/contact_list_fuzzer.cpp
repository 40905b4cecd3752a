// Contact lists (CSV, TSV) on any bytes: they parse or are refused within
// the bounds, and what is parsed and written back parses to the same
// contacts, and writes the same again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "core/contacts/contact_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillora;
  AddressListLimits limits;
  limits.valueBytes = 1024;
  const auto parsed = ParseContactList(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  const auto* contacts = std::get_if<std::vector<Contact>>(&parsed);
  if (!contacts) return 0;
  const std::string written = WriteContactList(*contacts);
  // A GB18030 value takes up to half as many bytes again in UTF-8.
  AddressListLimits wider = limits;
  wider.valueBytes = limits.valueBytes * 2;
  const auto again = ParseContactList(written, wider);
  const auto* reread = std::get_if<std::vector<Contact>>(&again);
  Check(reread != nullptr);
  Check(*reread == *contacts);
  Check(WriteContactList(*reread) == written);
  return 0;
}
