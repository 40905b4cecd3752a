#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace quillora {

// An envelope size of the Chinese national standard for envelopes
// (GB/T 1416-2003), in millimetres.
struct EnvelopeSize {
  std::string_view name;
  int length;
  int width;
};

std::span<const EnvelopeSize> StandardEnvelopeSizes();

// The size of that name, compared without regard to letter case.
std::optional<EnvelopeSize> FindEnvelopeSize(std::string_view name);

}  // namespace quillora
