/*
 * Keeps the parts worked out for one face in a per-user cache file and reads them back on a later
 * run. FacePartsKey::Of stamps the font file and the running program, and FacePartsPath turns the
 * file and index into a fixed-length file name. KeepFaceParts writes Header(key), then the
 * coverage pairs, then the prefixes. ReadFaceParts takes a file only if it starts with that same
 * header and everything after it parses and ends exactly at the file's end. Values go through Put
 * and come back through Cursor as raw bytes, so the layout follows the host's byte order.
 */
#include "fonts/face_parts_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/base/exception.h"
#include "core/files/atomic_file.h"
#include "core/files/unique_fd.h"

namespace quillora {
namespace {

constexpr std::string_view kMagic = "quillora face parts 1\n";
// Far more than the parts of any face: a file larger is not ours.
constexpr std::size_t kMostBytes = std::size_t{256} << 20;

template <typename T>
void Put(std::string& out, T value) {
  // Copies the object's raw bytes in host byte order, so T must be trivially copyable; callers
  // name fixed-width types so that every field has a fixed size.
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutBytes(std::string& out, std::string_view bytes) {
  // The length goes first as 64 bits, then the bytes; GetBytes reads this pair back.
  Put<std::uint64_t>(out, bytes.size());
  out += bytes;
}

// Reads what Put wrote, failing once past the end.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : rest_(bytes) {}
  template <typename T>
  bool Get(T& value) {
    // Fails without moving, leaving value as the caller set it.
    if (rest_.size() < sizeof value) return false;
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
    return true;
  }
  bool GetBytes(std::string& bytes) {
    std::uint64_t size = 0;
    // Compares the stored length with what remains instead of adding it to a position, so even a
    // huge length read from disk cannot overflow.
    if (!Get(size) || size > rest_.size()) return false;
    bytes.assign(rest_.substr(0, size));
    rest_.remove_prefix(size);
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }
  std::size_t Left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

// What changes when a file is replaced or rewritten.
void PutStamp(std::string& out, const struct stat& st) {
  // Device and inode change when the file is replaced; size and modification time, to the
  // nanosecond, change when it is rewritten in place. Each value is widened to a fixed width, so
  // the stamp is 40 bytes whatever the sizes in struct stat.
  Put<std::uint64_t>(out, st.st_dev);
  Put<std::uint64_t>(out, st.st_ino);
  Put<std::uint64_t>(out, static_cast<std::uint64_t>(st.st_size));
  Put<std::int64_t>(out, st.st_mtim.tv_sec);
  Put<std::int64_t>(out, st.st_mtim.tv_nsec);
}

std::string Header(const FacePartsKey& key) {
  // The header holds the whole key after the magic line, so one starts_with test checks format,
  // file, index, alignment and both stamps. Because file and stamp carry length prefixes, two
  // different keys cannot give the same bytes.
  std::string header(kMagic);
  PutBytes(header, key.file);
  Put<std::uint32_t>(header, key.index);
  Put<std::uint64_t>(header, key.alignment);
  PutBytes(header, key.stamp);
  return header;
}

// FNV-1a: a file name of fixed length for any path; the header says whose
// parts the file holds.
std::uint64_t NameHash(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  // Each byte is XORed in and then multiplied, wrapping modulo 2^64.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  // UniqueFd closes the descriptor on every return path.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  // Empty, non-regular and oversized files give nullopt, so the buffer below never exceeds
  // kMostBytes.
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > kMostBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    // A read interrupted by a signal is retried. A zero return means the file got shorter after
    // fstat; it fails like any other error.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

std::optional<FacePartsKey> FacePartsKey::Of(const std::string& file, unsigned index, std::size_t alignment) {
  struct stat font {
  }, program{};
  // /proc/self/exe is the running binary on Linux, so rebuilding the program changes the stamp.
  if (::stat(file.c_str(), &font) != 0 || ::stat("/proc/self/exe", &program) != 0) return std::nullopt;
  FacePartsKey key{file, index, alignment, {}};
  // The stamp is the font's 40 bytes followed by the program's 40 bytes.
  PutStamp(key.stamp, font);
  // Another build may make other parts.
  PutStamp(key.stamp, program);
  return key;
}

std::string FacePartsPath(const FacePartsKey& key) {
  std::string base;
  // Only absolute paths are taken. A relative or empty XDG_CACHE_HOME falls through to HOME, and a
  // relative HOME gives an empty path that callers must check.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return {};
  }
  char name[32];
  // Hashes the path, a NUL and the index in decimal; the NUL keeps a path ending in digits from
  // running into the index. Sixteen hex digits and the terminator fit in name.
  std::snprintf(name, sizeof name, "%016llx",
                static_cast<unsigned long long>(NameHash(key.file + '\0' + std::to_string(key.index))));
  return base + "/quillora/faces/" + name;
}

std::optional<FaceParts> ReadFaceParts(const std::string& path, const FacePartsKey& key) {
  const std::optional<std::string> bytes = ReadWhole(path);
  const std::string header = Header(key);
  // A zero alignment is refused before the modulo below could divide by it.
  if (key.alignment == 0 || !bytes || !std::string_view(*bytes).starts_with(header)) return std::nullopt;
  Cursor in(std::string_view(*bytes).substr(header.size()));
  FaceParts parts;
  std::uint64_t entries = 0;
  // Each entry takes 8 bytes, so a count above Left()/8 cannot be met. Refusing it here keeps
  // reserve from allocating a size read from disk: 800 bytes left allow at most 100 entries.
  if (!in.Get(entries) || entries > in.Left() / 8) return std::nullopt;
  parts.coverage.reserve(entries);
  for (std::uint64_t i = 0; i < entries; ++i) {
    std::uint32_t c = 0, glyph = 0;
    // These two reads cannot run short, because of the count check above.
    in.Get(c);
    in.Get(glyph);
    // As ReadCharacterMap gives them.
    if (glyph == 0 || (!parts.coverage.empty() && c <= parts.coverage.back().first)) return std::nullopt;
    parts.coverage.emplace_back(static_cast<char32_t>(c), glyph);
  }
  std::uint32_t count = 0;
  // At least one prefix is required, each non-empty and a whole number of alignment units, as
  // PrefixMaker in prefixed_font_file.h requires.
  if (!in.Get(count) || count == 0) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string prefix;
    if (!in.GetBytes(prefix) || prefix.empty() || prefix.size() % key.alignment != 0) return std::nullopt;
    parts.prefixes.push_back(std::move(prefix));
  }
  // Trailing bytes mean the file is not what KeepFaceParts wrote for this key.
  if (!in.AtEnd()) return std::nullopt;
  return parts;
}

bool KeepFaceParts(const std::string& path, const FacePartsKey& key, const FaceParts& parts) {
  std::string bytes = Header(key);
  // Same order as ReadFaceParts reads: entry count, the pairs, the prefix count, then each prefix.
  Put<std::uint64_t>(bytes, parts.coverage.size());
  for (const auto& [c, glyph] : parts.coverage) {
    Put<std::uint32_t>(bytes, c);
    Put<std::uint32_t>(bytes, glyph);
  }
  // Cast to 32 bits to match the reader's uint32 count.
  Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(parts.prefixes.size()));
  for (const std::string& prefix : parts.prefixes) PutBytes(bytes, prefix);
  std::error_code ignored;
  // Errors here are ignored; a directory that is still missing makes the write below throw, which
  // turns into false.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  try {
    // Any Exception from opening, writing or committing makes the function return false, so the
    // next run works the parts out again.
    ReplacementFile file(path);
    file.Write(bytes);
    file.Commit();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

}  // namespace quillora
