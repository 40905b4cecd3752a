/*
 * Gathers what a printer reports of how each of its feeds takes media, keyed by the feed's
 * media-source keyword. FeedReportsOf reads the scheduler's media-col-ready for the destination
 * first. Only when that yields no report does it ask the device itself with
 * Get-Printer-Attributes, for ipp and ipps addresses alone and within a three-second deadline.
 * ReadFeedReports turns either answer into pairs, keeping the first report per feed, and
 * FeedReportFor finds one by keyword.
 */
#include "platform/media/feed_reports.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "platform/scheduler/cups_handles.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {
namespace {

using Clock = std::chrono::steady_clock;

// A hint's worth of waiting, asked once a run for each sheet.
constexpr std::chrono::seconds kPrinterPatience{3};

// libcups calls this each time the 0.25 s timeout set below passes; 1 keeps waiting and 0 gives
// up, so a silent printer is left at the deadline.
int StillWaiting(http_t*, void* deadline) {
  return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

// Get-Printer-Attributes on the queue's device, where that is an IPP
// printer; nothing where it is not or does not answer.
FeedReports AskPrinter(const char* uri) {
  if (!uri) return {};
  std::array<char, 32> scheme{};
  std::array<char, 256> user{}, host{};
  std::array<char, 1024> resource{};
  int port = 0;
  // Negative statuses are errors; positive ones are warnings, and the separated parts are still
  // used.
  if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme.data(), scheme.size(), user.data(), user.size(), host.data(),
                      host.size(), &port, resource.data(), resource.size()) < HTTP_URI_STATUS_OK) {
    return {};
  }
  const std::string_view kind = scheme.data();
  if (kind != "ipp" && kind != "ipps") return {};
  // The deadline counts from before the connection: with kPrinterPatience of 3 s, a connect that
  // uses its full 3000 ms leaves the request to give up at its first timeout.
  Clock::time_point deadline = Clock::now() + kPrinterPatience;
  const int connect = static_cast<int>(std::chrono::milliseconds(kPrinterPatience).count());
  const Http http(httpConnect2(host.data(), port, nullptr, AF_UNSPEC,
                               kind == "ipps" ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1, connect,
                               nullptr));
  if (!http) return {};
  httpSetTimeout(http.get(), 0.25, StillWaiting, &deadline);
  // cupsDoRequest frees the request, so it needs no owner here.
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const wanted[] = {"media-col-ready", "media-source-supported"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  const Ipp answer(cupsDoRequest(http.get(), request, resource.data()));
  // Any status above successful-ok-events-complete is a failure and gives no reports.
  if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  return ReadFeedReports(ippFindAttribute(answer.get(), "media-col-ready", IPP_TAG_BEGIN_COLLECTION));
}

}  // namespace

FeedReports ReadFeedReports(ipp_attribute_t* ready) {
  FeedReports reports;
  for (int i = 0; ready && i < ippGetCount(ready); ++i) {
    ipp_t* col = ippGetCollection(ready, i);
    ipp_attribute_t* named = ippFindAttribute(col, "media-source", IPP_TAG_ZERO);
    ipp_attribute_t* properties = ippFindAttribute(col, "media-source-properties", IPP_TAG_BEGIN_COLLECTION);
    const char* keyword = named ? ippGetString(named, 0, nullptr) : nullptr;
    if (!keyword || !*keyword || !properties) continue;
    // Only the first properties collection is read, and an entry without a feed direction is
    // skipped even when it gives an orientation.
    ipp_t* said = ippGetCollection(properties, 0);
    ipp_attribute_t* direction = ippFindAttribute(said, "media-source-feed-direction", IPP_TAG_KEYWORD);
    ipp_attribute_t* orientation = ippFindAttribute(said, "media-source-feed-orientation", IPP_TAG_ENUM);
    const char* first = direction ? ippGetString(direction, 0, nullptr) : nullptr;
    if (!first) continue;
    // A feed holding several media says the same of each: the first stands.
    if (FeedReportFor(reports, keyword)) continue;
    // Any direction but long-edge-first counts as short edge first; a missing orientation is kept
    // as 0.
    reports.emplace_back(keyword,
                         FeedReport{std::string_view(first) == "long-edge-first" ? FeedReport::First::kLongEdge
                                                                                 : FeedReport::First::kShortEdge,
                                    orientation ? ippGetInteger(orientation, 0) : 0});
  }
  return reports;
}

FeedReports FeedReportsOf(const SchedulerLink& link, cups_dest_t* dest, cups_dinfo_t* info) {
  FeedReports reports = ReadFeedReports(cupsFindDestReady(link.get(), dest, info, "media-col"));
  if (!reports.empty()) return reports;
  // Without a device-uri option cupsGetOption gives null, which AskPrinter answers with no
  // reports.
  return AskPrinter(cupsGetOption("device-uri", dest->num_options, dest->options));
}

std::optional<FeedReport> FeedReportFor(const FeedReports& reports, const std::string& source) {
  const auto found = std::find_if(reports.begin(), reports.end(),
                                  [&](const auto& report) { return !source.empty() && report.first == source; });
  if (found == reports.end()) return std::nullopt;
  return found->second;
}

}  // namespace quillora
