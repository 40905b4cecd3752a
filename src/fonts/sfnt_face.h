#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillora {

using FontBytes = std::span<const unsigned char>;

// A four-letter sfnt table tag as the file holds it.
constexpr std::uint32_t SfntTag(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// One face of a TrueType or OpenType file, or of a collection of them: where
// its tables lie in the file. Only the directory is read; FreeType reads the
// rest, but has no way to take a face with tables of our own.
class SfntFace {
 public:
  struct Table {
    std::uint32_t tag = 0, checksum = 0, offset = 0, length = 0;
  };

  // The face at index of the file; nullopt when the file is no sfnt, has no
  // such face, or lists a table that lies outside it.
  static std::optional<SfntFace> Read(FontBytes file, unsigned index);

  // The table's bytes; empty when the face has none with that tag.
  FontBytes TableBytes(std::uint32_t tag) const;

  // What to put before the file so that the whole is this face on its own,
  // with the given tables in place of the file's (or added): a table
  // directory that points into the file, moved by the prefix's length, and
  // the new tables after it. The length is a multiple of alignment; empty
  // when the tables are more than a directory can count.
  std::string StandalonePrefix(const std::map<std::uint32_t, std::string>& replacements, std::size_t alignment) const;

 private:
  SfntFace(FontBytes file, std::uint32_t version, std::vector<Table> tables)
      : file_(file), version_(version), tables_(std::move(tables)) {}

  FontBytes file_;
  std::uint32_t version_;
  std::vector<Table> tables_;
};

}  // namespace quillora
