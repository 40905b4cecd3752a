#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillora::test {

// An IPP Everywhere printer of the test's own: ippeveprinter on localhost,
// on a free port, taking PWG raster, keeping every document it receives
// and completing each job at once. It offers the named sizes (PWG names),
// with margins of 4.23 mm, and may have a custom size range from 76.2 x 127
// to 215.9 x 355.6 mm. ippeveprinter insists on a DNS-SD client; it gets
// a message bus of its own with no daemon behind it, and advertises nothing.
// Failures throw std::runtime_error.
class IppEverywherePrinter {
 public:
  enum class CustomSizes {
    none,
    taken,
    // Listed among its media, which CUPS goes by, but refused in a job, as
    // some printers do.
    claimed,
  };

  // A medium loaded in a feed (media-col-ready), with what the printer says
  // of how that feed takes media (media-source-properties) where it does.
  struct ReadyMedium {
    std::string source;
    std::string size;           // a PWG name
    std::string feedDirection;  // "long-edge-first", "short-edge-first"; empty for none
    int feedOrientation = 0;    // 4 landscape, 5 reverse landscape; 0 for none
  };

  // sources and types: its feeds and media types (media-source-supported,
  // media-type-supported), the first of each its default; none without.
  IppEverywherePrinter(const std::filesystem::path& folder, const std::vector<std::string>& sizes, CustomSizes custom,
                       const std::vector<std::string>& sources = {}, const std::vector<std::string>& types = {},
                       const std::vector<ReadyMedium>& ready = {});
  ~IppEverywherePrinter();
  IppEverywherePrinter(const IppEverywherePrinter&) = delete;
  IppEverywherePrinter& operator=(const IppEverywherePrinter&) = delete;

  std::string Uri() const;
  // The documents received, oldest first.
  std::vector<std::filesystem::path> Documents() const;
  // The attributes the printer received with a document's job, as its
  // print command is told them: "IPP_MEDIA_COL={media-size=...}" lines.
  std::string ReceivedAttributes(const std::filesystem::path& document) const;

 private:
  void Stop() noexcept;

  std::filesystem::path folder_;
  int port_ = 0;
  pid_t bus_ = -1;
  pid_t printer_ = -1;
};

}  // namespace quillora::test
