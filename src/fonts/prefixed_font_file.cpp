/*
 * Maps a font file so that bytes made from it sit directly before it in one read-only block of
 * memory. Map first maps the file on its own and hands it to the PrefixMaker. It then reserves an
 * anonymous block the size of prefix plus file, maps the file over the block's tail and copies the
 * prefix into its head. The returned object owns the whole block and unmaps it on destruction.
 */
#include "fonts/prefixed_font_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "core/files/unique_fd.h"

namespace quillora {
namespace {

class Mapping {
 public:
  // A failed mmap is stored as nullptr, so callers can test get() and the destructor skips it.
  Mapping(void* base, std::size_t size) : base_(base == MAP_FAILED ? nullptr : base), size_(size) {}
  ~Mapping() {
    if (base_) ::munmap(base_, size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  unsigned char* get() const { return static_cast<unsigned char*>(base_); }
  // Hands the block over, so this Mapping no longer unmaps it.
  void* release() { return std::exchange(base_, nullptr); }

 private:
  void* base_;
  const std::size_t size_;
};

}  // namespace

std::unique_ptr<PrefixedFontFile> PrefixedFontFile::Map(const std::string& path, const PrefixMaker& prefixFor) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!fd || ::fstat(fd.get(), &status) != 0 || status.st_size <= 0) return nullptr;
  const auto fileSize = static_cast<std::size_t>(status.st_size);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

  std::string prefix;
  {
    // This first mapping lives only for this scope and is unmapped before the combined block is
    // built.
    const Mapping file(::mmap(nullptr, fileSize, PROT_READ, MAP_SHARED, fd.get(), 0), fileSize);
    if (!file.get()) return nullptr;
    prefix = prefixFor(FontBytes(file.get(), fileSize), page);
  }
  // The prefix must be whole pages, because MAP_FIXED needs a page-aligned address for the file
  // part. With 4096-byte pages, a 5000-byte prefix is refused and an 8192-byte one is taken.
  if (prefix.empty() || prefix.size() % page != 0) return nullptr;

  // Room for both, then the file laid over the part after the prefix.
  const std::size_t size = prefix.size() + fileSize;
  Mapping block(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), size);
  if (!block.get()) return nullptr;
  // Maps file offset 0 at block + prefix.size(), shared and read-only, so prefix and file form one
  // contiguous range without copying the file.
  if (::mmap(block.get() + prefix.size(), fileSize, PROT_READ, MAP_SHARED | MAP_FIXED, fd.get(), 0) == MAP_FAILED) {
    return nullptr;
  }
  std::memcpy(block.get(), prefix.data(), prefix.size());
  // Once the prefix is copied it is made read-only too, so the whole block is read-only.
  if (::mprotect(block.get(), prefix.size(), PROT_READ) != 0) return nullptr;
  return std::unique_ptr<PrefixedFontFile>(new PrefixedFontFile(block.release(), size));
}

// base_ and size_ cover prefix and file together, so one munmap releases both mappings.
PrefixedFontFile::~PrefixedFontFile() { ::munmap(base_, size_); }

FontBytes PrefixedFontFile::Bytes() const { return FontBytes(static_cast<const unsigned char*>(base_), size_); }

}  // namespace quillora
