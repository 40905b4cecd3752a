#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quillora {

// Font tables hold their numbers big-endian. A read past the end gives 0, so
// a damaged table reads as an empty one instead of running off its bytes.
inline std::uint32_t ReadBigEndian(std::span<const unsigned char> bytes, std::size_t at, int size) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) return 0;
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

inline std::uint16_t Read16(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(ReadBigEndian(bytes, at, 2));
}

inline std::uint32_t Read32(std::span<const unsigned char> bytes, std::size_t at) {
  return ReadBigEndian(bytes, at, 4);
}

inline void Append16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

inline void Append32(std::string& out, std::uint32_t value) {
  Append16(out, value >> 16);
  Append16(out, value & 0xFFFF);
}

}  // namespace quillora
