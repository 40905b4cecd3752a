/*
 * Holds the six standard envelope sizes in a fixed table and finds a size by its name, ignoring
 * letter case.
 */
#include "core/envelope/envelope_sizes.h"

#include <array>

#include "core/text/texts.h"

namespace quillora {
namespace {

constexpr std::array<EnvelopeSize, 6> kSizes = {{
    {"B6", 176, 125},
    {"DL", 220, 110},
    {"ZL", 230, 120},
    {"C5", 229, 162},
    {"C4", 324, 229},
    {"C6", 162, 114},
}};

}  // namespace

std::span<const EnvelopeSize> StandardEnvelopeSizes() { return kSizes; }

std::optional<EnvelopeSize> FindEnvelopeSize(std::string_view name) {
  // Returns the first match in table order; an unknown name gives nothing.
  for (const EnvelopeSize& size : kSizes) {
    if (EqualIgnoringAsciiCase(size.name, name)) return size;
  }
  return std::nullopt;
}

}  // namespace quillora
