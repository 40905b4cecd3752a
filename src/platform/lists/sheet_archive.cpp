/*
 * Opens a spreadsheet's zip archive through libzip, from a file or from bytes. It refuses an
 * archive with more than kMaxParts entries, or with two entry names that match without regard to
 * ASCII case. Part unpacks a part into a scratch file at its first use and keeps it in parts_ by
 * name, so a later call returns the kept part whatever limit it asks. References stay valid while
 * the archive lives, since the map holds the parts by pointer. Passing the limit or the ratio
 * bound, and any libzip failure, raises Stop with the reason.
 */
#include "platform/lists/sheet_archive.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "core/text/excerpt.h"
#include "platform/lists/sheet_cells.h"
#include "platform/lists/zip_library.h"

namespace quillora::lists {
namespace {

// More parts than any workbook has; it bounds the check for twice-used names.
constexpr zip_int64_t kMaxParts = 100000;

std::string Said(zip_error_t* error) { return Zip().error_strerror(error); }

// The reason is copied before error_fini releases the error.
[[noreturn]] void CannotRead(zip_error_t* error) {
  const std::string reason = Said(error);
  Zip().error_fini(error);
  Fail(0, 0, Message("cannot read the spreadsheet: %1", {reason}));
}

// Why a part cannot be unpacked, in our words where they help.
[[noreturn]] void CannotUnpack(const std::string& name, zip_error_t* error) {
  const std::string reason = Zip().error_strerror(error);
  // Fail never returns, so no case falls into the next.
  switch (Zip().error_code_zip(error)) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      Fail(0, 0, Message("the spreadsheet's %1 is encrypted (%2); save the file without a password", {name, reason}));
    case ZIP_ER_COMPNOTSUPP:
      Fail(0, 0,
           Message("the spreadsheet's %1 is packed by a method that cannot be unpacked (%2); save the file again "
                   "from the spreadsheet program",
                   {name, reason}));
    case ZIP_ER_CRC: Fail(0, 0, Message("the spreadsheet's %1 is damaged: %2", {name, reason}));
    default: Fail(0, 0, Message("cannot unpack the spreadsheet's %1: %2", {name, reason}));
  }
}

// Part names as readers compare them: without regard to ASCII case.
std::string Folded(std::string name) {
  // Adding 32 lowers only A to Z; every other byte, non-ASCII included, stays as it is.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return name;
}

void RefuseTwiceUsedNames(zip_t* archive) {
  const zip_int64_t count = Zip().get_num_entries(archive, 0);
  // The count is checked before any name is kept, which bounds the set.
  if (count > kMaxParts) Fail(0, 0, Message("the spreadsheet has more than %1 parts", {std::to_string(kMaxParts)}));
  std::set<std::string> seen;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = Zip().get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // "Content.xml" and "content.XML" fold to the same name, so the second is refused.
    if (name && !seen.insert(Folded(name)).second) {
      Fail(0, 0, Message("the spreadsheet holds two parts named %1", {Excerpt(name)}));
    }
  }
}

void WriteAll(int fd, const char* bytes, std::size_t size, const std::string& name) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 is reported as ENOSPC.
    if (n <= 0) Fail(0, 0, Message("cannot keep the spreadsheet's %1: %2", {name, Reason(n < 0 ? errno : ENOSPC)}));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

// discard closes the archive without writing any changes to it.
void SheetArchive::Closer::operator()(zip* archive) const { Zip().discard(archive); }

SheetArchive::SheetArchive(zip* archive) : zip_(archive) {}
SheetArchive::SheetArchive(SheetArchive&&) noexcept = default;
SheetArchive& SheetArchive::operator=(SheetArchive&&) noexcept = default;
SheetArchive::~SheetArchive() = default;

SheetArchive SheetArchive::OpenFile(const std::string& path) {
  int code = 0;
  zip_t* archive = Zip().open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t error;
    Zip().error_init_with_code(&error, code);
    CannotRead(&error);
  }
  // The archive is owned before the check, so a refused archive is discarded when Fail raises.
  SheetArchive opened(archive);
  RefuseTwiceUsedNames(archive);
  return opened;
}

SheetArchive SheetArchive::OpenBytes(std::string_view bytes) {
  zip_error_t error;
  Zip().error_init(&error);
  // A freep of 0 leaves the bytes to the caller, which is why they must outlive the archive.
  zip_source_t* source = Zip().source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? Zip().open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // On failure no archive took the source, so it is freed here.
    if (source) Zip().source_free(source);
    CannotRead(&error);
  }
  Zip().error_fini(&error);
  SheetArchive opened(archive);
  RefuseTwiceUsedNames(archive);
  return opened;
}

bool SheetArchive::Has(const std::string& name) const { return Zip().name_locate(zip_.get(), name.c_str(), 0) >= 0; }

const UnpackedPart& SheetArchive::Part(const std::string& name, std::size_t limit) {
  // A kept part is returned as it is, whatever limit is now asked.
  if (const auto kept = parts_.find(name); kept != parts_.end()) return *kept->second;
  const zip_int64_t index = Zip().name_locate(zip_.get(), name.c_str(), 0);
  if (index < 0) Fail(0, 0, Message("the spreadsheet has no part %1", {name}));
  zip_stat_t stat;
  Zip().stat_init(&stat);
  if (Zip().stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    CannotUnpack(name, Zip().get_error(zip_.get()));
  }
  // Without a valid packed size, the bound is kRatioFreeBytes alone.
  const std::size_t packed = stat.valid & ZIP_STAT_COMP_SIZE ? static_cast<std::size_t>(stat.comp_size) : 0;
  // The bound is at least 1 MiB, else 100 times the packed size, or SIZE_MAX when that would
  // overflow: 50000 packed bytes allow 5000000, and 2000 allow 1048576.
  const std::size_t ratioBound =
      std::max(kRatioFreeBytes, packed > SIZE_MAX / kMaxRatio ? SIZE_MAX : packed * kMaxRatio);

  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
      Zip().fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0), Zip().fclose);
  if (!file) CannotUnpack(name, Zip().get_error(zip_.get()));
  ScratchFile scratch(TemporaryFolder());
  char buffer[64 * 1024];
  std::size_t size = 0;
  // To the end, where libzip compares the CRC: a part read only as far as
  // its XML goes would never be checked.
  for (;;) {
    const zip_int64_t n = Zip().fread(file.get(), buffer, sizeof buffer);
    if (n < 0) CannotUnpack(name, Zip().file_get_error(file.get()));
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // Both bounds are checked on each block before it is written.
    if (size > limit) {
      Fail(0, 0, Message("the spreadsheet's %1 unpacks to more than %2 bytes", {name, std::to_string(limit)}));
    }
    if (size > ratioBound) {
      Fail(0, 0,
           Message("the spreadsheet's %1 unpacks to more than %2 times its packed size, which no spreadsheet "
                   "program writes",
                   {name, std::to_string(kMaxRatio)}));
    }
    WriteAll(scratch.fd(), buffer, static_cast<std::size_t>(n), name);
  }
  auto part = std::make_unique<UnpackedPart>(name, std::move(scratch), size);
  return *parts_.emplace(name, std::move(part)).first->second;
}

}  // namespace quillora::lists
