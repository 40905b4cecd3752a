// The lpoptions reader on any text: a default it finds is a word of a line
// that starts with "Default", with no blank, "/" or "#" in it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/printing/lpoptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto name = quillora::LpoptionsDefault(text);
  if (!name) return 0;
  if (name->empty() || name->find_first_of(" \t\r\n\v\f/#") != std::string::npos) std::abort();
  if (text.find(*name) == std::string_view::npos) std::abort();
  return 0;
}
