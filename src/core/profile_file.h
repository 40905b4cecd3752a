#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/profile_document.h"
#include "core/texts.h"

namespace quillora {

// Room for a text value read from a profile file, in bytes.
inline constexpr std::size_t kProfileTextRoom = 2047;

// A settings file, made on a path for the length of one load or one save.
// The file is read when the object is made (a missing file reads as empty);
// writes are collected and reach the disk in one piece with Save.
class ProfileFile {
 public:
  explicit ProfileFile(std::string path);

  // The value, or defaultValue when missing; cut to its longest whole-char
  // prefix of at most kProfileTextRoom bytes.
  Texts ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value as ParseProfileInteger reads it, or defaultValue.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);

  // Replaces the file with everything read and written (WriteFileAtomically).
  // A file that exists but could not be read is never replaced. Raises
  // Exception("Unable to write to " + path).
  void Save() const;

 private:
  std::string path_;
  ProfileDocument document_;
  bool unreadable_ = false;
};

// A decimal whole number with an optional sign, or a hexadecimal one after
// "$", "x" or "0x" (either case), in 32 bits; hexadecimal gives the bit
// pattern, so $FFFFFFFF is -1. Nothing around it, no other text.
std::optional<int> ParseProfileInteger(std::string_view text);

// Whether path names a regular file (through links); a folder does not count.
bool FileExists(const std::string& path);

}  // namespace quillora
