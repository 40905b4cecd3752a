#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/update_lock.h"
#include "core/settings/profile_document.h"
#include "core/text/texts.h"

namespace quillora {

// A larger settings file is not read: no settings are that long, and reading
// a huge file (a sparse one, say) whole would exhaust memory.
inline constexpr std::size_t kProfileFileLimit = std::size_t{16} << 20;

// A settings file, made on a path for the length of one load or one save.
// The file is read when the object is made (a missing file reads as empty);
// writes are collected and reach the disk in one piece with Save.
//
// Values are Texts to the caller whatever the file's encoding (DetectEncoding);
// a value written is stored in that encoding. Writing the value a key already
// reads as leaves its bytes as they stand, so an unedited field keeps them
// exactly, even bytes that no encoding reads.
class ProfileFile {
 public:
  // A writer's file is read and saved under an UpdateLock, held as long as
  // the object lives, so that no other writer's save comes between its
  // read and its Save. Raises FileBusy when the lock is not had in time.
  enum class Purpose { kRead, kUpdate };
  explicit ProfileFile(std::string path, Purpose purpose = Purpose::kRead);

  // Whether the file exceeded kProfileFileLimit and so was left unread.
  bool TooLarge() const { return state_ == State::TooLarge; }
  // Why a file that exists was left unread (too large, in UTF-16, lines
  // ended by CR alone), naming it; empty when it was read or is missing.
  std::string Refusal() const;

  // The value, nullopt when missing.
  std::optional<Texts> Find(std::string_view section, std::string_view key) const;
  // The value, or defaultValue (Texts) when missing.
  Texts ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value as ParseProfileInteger reads it, or defaultValue.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);

  // Replaces the file with everything read and written (WriteFileAtomically);
  // only a file made for kUpdate, so that no other writer's save is lost.
  // A file that exists but could not be read, was too large or was refused,
  // is never replaced. Raises
  // Exception("Unable to write to " + path).
  void Save() const;

 private:
  enum class State { Read, Unreadable, TooLarge, Utf16, CrLineEnds };

  std::string path_;
  std::optional<UpdateLock> lock_;
  State state_ = State::Read;
  ProfileDocument document_;
  TextEncoding encoding_ = TextEncoding::Gb18030;
};

// Whether text is what ProfileDocument reads. UTF-16 (with or without a
// byte-order mark) is not: its NUL bytes would read as text, so its keys
// would be missed and any write would add 8-bit lines to it. Nor are lines
// ended by CR alone, which would read as one line.
enum class ProfileText { Readable, Utf16, CrLineEnds };
ProfileText ClassifyProfileText(std::string_view text);

// A decimal whole number with an optional sign, or a hexadecimal one after
// "$", "x" or "0x" (either case), in 32 bits; hexadecimal gives the bit
// pattern, so $FFFFFFFF is -1. Nothing around it, no other text.
std::optional<int> ParseProfileInteger(std::string_view text);

// Whether path names a regular file (through links); a folder does not count.
bool FileExists(const std::string& path);

}  // namespace quillora
