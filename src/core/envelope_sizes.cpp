/*
 * Keeps a fixed table of six standard envelope sizes and finds one by its name, comparing letters
 * without regard to case.
 */
#include "core/envelope_sizes.h"

#include <algorithm>
#include <array>
#include <cctype>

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
  for (const EnvelopeSize& size : kSizes) {
    // The four-iterator std::equal fails when the lengths differ, so "dl" finds DL, but "DL5" and
    // "D" find nothing and give nullopt.
    if (std::equal(size.name.begin(), size.name.end(), name.begin(), name.end(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      return size;
    }
  }
  return std::nullopt;
}

}  // namespace quillora
