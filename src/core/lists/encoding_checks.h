#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/text_converter.h"

namespace quillora::lists {

// An offset into a list where there is none.
inline constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

// The checks of a list's bytes against one encoding, fed the list in order a
// chunk at a time; a character may be cut by the end of a chunk.

// Counts the good and bad UTF-8 characters, which the choice of encoding needs.
class Utf8Check {
 public:
  // offset: of bytes[0] in the list.
  void Feed(std::string_view bytes, std::size_t offset);
  // At the end of the list: a sequence still open is cut short.
  void Finish();

  std::size_t fault = kNoOffset;  // of the first bad sequence's first byte
  unsigned char faultByte = 0;
  std::size_t good = 0;  // valid multi-byte characters
  std::size_t bad = 0;

 private:
  void Count(std::string_view sequence, bool valid, std::size_t offset);

  std::string pending_;  // a sequence cut by the end of a chunk
  std::size_t pendingOffset_ = 0;
};

// Valid GB18030 is what the program's own conversion for display accepts.
class Gb18030Check {
 public:
  void Feed(std::string_view bytes, std::size_t offset);
  void Finish();

  std::size_t fault = kNoOffset;
  unsigned char faultByte = 0;

 private:
  TextConverter converter_{"UTF-8", "GB18030"};
  std::string pending_;  // a character cut by the end of a chunk
  std::size_t pendingOffset_ = 0;
};

}  // namespace quillora::lists
