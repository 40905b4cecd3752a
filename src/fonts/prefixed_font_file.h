#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "fonts/sfnt_face.h"

namespace quillora {

// A font file mapped read-only into memory behind bytes of our own, as one
// block: Qt takes a font from memory, and a copy of a CJK font file would
// cost its 20 MB and more in every process that prints.
class PrefixedFontFile {
 public:
  // What to put before the file's bytes: a whole number of alignment bytes,
  // or nothing when the file is of no use.
  using PrefixMaker = std::function<std::string(FontBytes file, std::size_t alignment)>;

  // nullptr when the file cannot be mapped or the prefix is empty.
  static std::unique_ptr<PrefixedFontFile> Map(const std::string& path, const PrefixMaker& prefixFor);

  ~PrefixedFontFile();
  PrefixedFontFile(const PrefixedFontFile&) = delete;
  PrefixedFontFile& operator=(const PrefixedFontFile&) = delete;

  // The prefix followed by the file.
  FontBytes Bytes() const;

 private:
  PrefixedFontFile(void* base, std::size_t size) : base_(base), size_(size) {}

  void* const base_;
  const std::size_t size_;
};

}  // namespace quillora
