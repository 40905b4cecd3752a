#pragma once

#include <cups/cups.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/envelope/test_page.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {

// What a printer says of each of its feeds that holds media, by the feed's
// keyword (media-source).
using FeedReports = std::vector<std::pair<std::string, FeedReport>>;

// The reports in a media-col-ready answer: its media that name a feed and
// say how it takes them (media-source-properties).
FeedReports ReadFeedReports(ipp_attribute_t* ready);

// What the destination says of its feeds, the scheduler asked on link. The
// scheduler passes on only the sizes loaded in a queue's printer, so a queue
// on an IPP printer (its device an ipp:// or ipps:// address) has the
// printer itself asked, for a few seconds at most: a printer switched off
// must not hold up the job. A printer that cannot be asked says nothing:
// the report is a hint and its absence has a default.
FeedReports FeedReportsOf(const SchedulerLink& link, cups_dest_t* dest, cups_dinfo_t* info);

std::optional<FeedReport> FeedReportFor(const FeedReports& reports, const std::string& source);

}  // namespace quillora
