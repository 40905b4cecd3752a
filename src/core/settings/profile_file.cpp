/*
 * Reads a settings file into a ProfileDocument and writes it back, refusing to save any file it
 * did not fully read. The constructor reads the file, through lock_'s descriptor when one is open.
 * It records why a file was refused (unreadable, too large, UTF-16 or NUL bytes, or CR-only line
 * ends), and on any refusal starts from an empty document, so reads give defaults. Save then
 * throws instead of replacing the file. Values are converted between the file's detected encoding
 * and Texts on both read and write.
 */
#include "core/settings/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <utility>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/files/atomic_file.h"
#include "core/files/unique_fd.h"

namespace quillora {
namespace {

static_assert(sizeof(int) == 4, "whole numbers of the settings file are 32 bits");

// Holds the outcome of one read; text is non-empty only in the Read state.
struct WholeFile {
  enum { Read, Unreadable, TooLarge } state = Read;
  std::string text;
};

// The whole file; "" when it does not exist; unreadable when it is not a
// regular file, not permitted or fails; never more than limit bytes.
WholeFile ReadOpenFile(int fd, std::size_t limit) {
  WholeFile file{WholeFile::Unreadable, {}};
  struct stat st {};
  // A file that is not regular (a FIFO, folder or device) is Unreadable without any read attempt.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A size over the limit is refused from fstat alone, before any byte is read.
    file.state = static_cast<std::uintmax_t>(st.st_size) > limit ? WholeFile::TooLarge : WholeFile::Read;
    if (file.state == WholeFile::Read) file.text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (file.state == WholeFile::Read) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      // A read interrupted by a signal is retried.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.state = WholeFile::Unreadable;
      } else {
        file.text.append(buffer, static_cast<std::size_t>(n));
        // It may grow while it is read.
        if (file.text.size() > limit) file.state = WholeFile::TooLarge;
      }
    }
    if (file.state != WholeFile::Read) file.text = std::string();
  }
  return file;
}

// Only a missing path, or one whose parent is not a folder, reads as an empty file; any other open
// failure, such as a denied permission, is Unreadable.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit) {
  // Non-blocking so that a FIFO of that name cannot hang the program.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    return (errno == ENOENT || errno == ENOTDIR) ? WholeFile{} : WholeFile{WholeFile::Unreadable, {}};
  }
  return ReadOpenFile(fd.get(), limit);
}

// Succeeds only when from_chars consumes every character of non-empty digits, so trailing text or
// an out-of-range value fails.
template <typename T>
bool ParseAll(std::string_view digits, T& value, int base) {
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, value, base);
  return !digits.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// Either two-byte order mark, or any NUL byte, counts as UTF-16. Every CR must be followed by an
// LF; a lone CR anywhere, including the last byte, marks CR line ends.
ProfileText ClassifyProfileText(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") || text.find('\0') != text.npos) {
    return ProfileText::Utf16;
  }
  for (std::size_t cr = text.find('\r'); cr != text.npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 == text.size() || text[cr + 1] != '\n') return ProfileText::CrLineEnds;
  }
  return ProfileText::Readable;
}

ProfileFile::ProfileFile(std::string path, Purpose purpose) : path_(std::move(path)) {
  if (purpose == Purpose::kUpdate) lock_.emplace(path_);
  WholeFile file = lock_ && lock_->file() >= 0 ? ReadOpenFile(lock_->file(), kProfileFileLimit)
                                               : ReadWholeFile(path_, kProfileFileLimit);
  switch (file.state) {
    case WholeFile::Read: break;
    case WholeFile::Unreadable: state_ = State::Unreadable; break;
    case WholeFile::TooLarge: state_ = State::TooLarge; break;
  }
  switch (ClassifyProfileText(file.text)) {
    case ProfileText::Readable: break;
    case ProfileText::Utf16: state_ = State::Utf16; break;
    case ProfileText::CrLineEnds: state_ = State::CrLineEnds; break;
  }
  // Any refusal, including one found only by ClassifyProfileText, discards the text, so the
  // document is built empty.
  if (state_ != State::Read) file.text = std::string();
  document_ = ProfileDocument(file.text);
  encoding_ = DetectEncoding(file.text);
}

// Unreadable gives an empty message, as Read does; each other refusal names the path.
std::string ProfileFile::Refusal() const {
  switch (state_) {
    case State::Read:
    case State::Unreadable: return "";
    case State::TooLarge: return Message("The settings file is larger than 16 MB and was not read: %1", {path_});
    case State::Utf16:
      return Message(
          "The settings file is in UTF-16 or holds NUL bytes and was not read (save it in UTF-8 or GB18030): %1",
          {path_});
    case State::CrLineEnds:
      return Message("The settings file ends its lines with CR alone and was not read (end them with LF or CR LF): %1",
                     {path_});
  }
  return "";
}

std::optional<Texts> ProfileFile::Find(std::string_view section, std::string_view key) const {
  auto stored = document_.Value(section, key);
  // Only a UTF-8 file's values go through ToTexts; values from other files are returned as the
  // stored bytes.
  if (stored && encoding_ == TextEncoding::Utf8) return ToTexts(*stored);
  return stored;
}

Texts ProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  return Find(section, key).value_or(Texts(defaultValue));
}

// Parses the raw stored value without encoding conversion. Text that ParseProfileInteger rejects,
// such as "12px", gives defaultValue.
int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto value = document_.Value(section, key);
  if (!value) return defaultValue;
  return ParseProfileInteger(*value).value_or(defaultValue);
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // An unchanged value leaves its line untouched, keeping its quotes and its stored form.
  if (Find(section, key) == value) return;
  document_.SetValue(section, key, encoding_ == TextEncoding::Utf8 ? FromTexts(value) : std::string(value));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::Save() const {
  // Every refused state throws, Unreadable included, so a file that was not fully read is never
  // overwritten.
  if (state_ != State::Read) throw Exception(Message("Unable to write to %1", {path_}));
  WriteFileAtomically(path_, document_.Text());
}

// Hex prefixes: "$ff" gives 255 and "0xFFFFFFFF" gives -1 through the bit pattern. "0x-1" fails
// because from_chars into an unsigned type takes no sign.
std::optional<int> ParseProfileInteger(std::string_view text) {
  std::size_t hexPrefix = 0;
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    hexPrefix = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    hexPrefix = 2;
  }
  if (hexPrefix > 0) {
    std::uint32_t bits = 0;
    if (!ParseAll(text.substr(hexPrefix), bits, 16)) return std::nullopt;
    return static_cast<int>(bits);
  }
  // from_chars takes "-" but not "+"; "+-1" must not slip through.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  int value = 0;
  if (!ParseAll(text, value, 10)) return std::nullopt;
  return value;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace quillora
