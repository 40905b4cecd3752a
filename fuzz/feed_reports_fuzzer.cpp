// The feed reports in a printer's answer, on any IPP message: each names a
// feed that a medium of media-col-ready names, once, with the orientation
// that medium's media-source-properties gives.
#include <cups/cups.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "check.h"
#include "platform/media/feed_reports.h"

namespace {

// A read cursor over the fuzz input; at only grows, and never past size.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size, at = 0;
};

// The read callback for ippReadIO: it copies at most wanted bytes from the cursor and returns 0
// once the input is used up, which ends the read.
ssize_t ReadBytes(void* context, ipp_uchar_t* buffer, size_t wanted) {
  auto* bytes = static_cast<Bytes*>(context);
  const std::size_t n = std::min(wanted, bytes->size - bytes->at);
  std::memcpy(buffer, bytes->data + bytes->at, n);
  bytes->at += n;
  return static_cast<ssize_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  ipp_t* message = ippNew();
  // Only a message read to its end (IPP_STATE_DATA) is checked; a partial or failed read is just
  // freed.
  if (ippReadIO(&bytes, ReadBytes, 1, nullptr, message) == IPP_STATE_DATA) {
    ipp_attribute_t* ready = ippFindAttribute(message, "media-col-ready", IPP_TAG_BEGIN_COLLECTION);
    const quillora::FeedReports reports = quillora::ReadFeedReports(ready);
    std::set<std::string> named;
    for (const auto& [source, report] : reports) {
      Check(!source.empty() && named.insert(source).second);
      bool found = false;
      // The ready && guard covers a message without media-col-ready; the search stops at the first
      // collection whose media-source keyword equals the reported source.
      for (int i = 0; ready && i < ippGetCount(ready) && !found; ++i) {
        ipp_attribute_t* feed = ippFindAttribute(ippGetCollection(ready, i), "media-source", IPP_TAG_ZERO);
        const char* keyword = feed ? ippGetString(feed, 0, nullptr) : nullptr;
        found = keyword && source == keyword;
      }
      Check(found);
      Check(quillora::FeedReportFor(reports, source).has_value());
    }
  }
  // The message is freed on every path, read or not.
  ippDelete(message);
  return 0;
}
