#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/files/scratch_file.h"

struct zip;

namespace quillora::lists {

// A part of a spreadsheet's archive, unpacked whole into the scratch store:
// libzip has checked its CRC at its end before anything of it is read.
class UnpackedPart {
 public:
  UnpackedPart(std::string name, ScratchFile file, std::size_t size)
      : name_(std::move(name)), file_(std::move(file)), size_(size) {}
  const std::string& name() const { return name_; }
  int fd() const { return file_.fd(); }
  std::size_t size() const { return size_; }

 private:
  std::string name_;
  ScratchFile file_;
  std::size_t size_;
};

// A spreadsheet's zip archive, through libzip: names that occur twice are
// refused (readers differ on which one counts), and each part is unpacked
// once, at its first use, within the size given and within kMaxRatio times
// its packed size, so a small archive cannot keep the reader busy long.
class SheetArchive {
 public:
  // What deflate reaches on XML that a spreadsheet program writes, and more.
  static constexpr std::size_t kMaxRatio = 100;
  // Small parts may pack better than that: a sheet of empty rows.
  static constexpr std::size_t kRatioFreeBytes = std::size_t{1} << 20;

  // The archive in the file at path, or in bytes, which must outlive it.
  // Raises Stop when libzip cannot read it.
  static SheetArchive OpenFile(const std::string& path);
  static SheetArchive OpenBytes(std::string_view bytes);

  SheetArchive(SheetArchive&&) noexcept;
  SheetArchive& operator=(SheetArchive&&) noexcept;
  ~SheetArchive();

  bool Has(const std::string& name) const;
  // The part unpacked, at most limit bytes of it. Raises Stop naming it when
  // it is missing or cannot be unpacked, with libzip's reason.
  const UnpackedPart& Part(const std::string& name, std::size_t limit);

 private:
  explicit SheetArchive(zip* archive);
  struct Closer {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Closer> zip_;
  std::map<std::string, std::unique_ptr<UnpackedPart>> parts_;
};

}  // namespace quillora::lists
