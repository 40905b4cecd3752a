#pragma once

#include <cups/cups.h>

#include <optional>
#include <string>
#include <vector>

#include "core/envelope/test_page.h"
#include "platform/media/media_choice.h"
#include "platform/media/sheet_size.h"

namespace quillora {

// The feed and the type a user asked for; empty ones are chosen.
struct MediaRequest {
  std::string source;
  std::string type;
};

// Settles the media for a sheet from what the destination says it supports
// (see ChooseMedium), and the envelope feed and type where it offers them
// and its constraints allow them with that size; what request names is kept
// as it is. Throws Exception, naming the printer, the sheet and what it
// supports, when no size of the printer's takes the sheet. printed is where
// the page prints on the sheet, where that is known.
SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet,
                            const MediaRequest& request = {}, const std::optional<PrintedBox>& printed = std::nullopt);

// A feed or a media type of a printer's: the keyword CUPS takes, and the
// name its description shows (empty where it has none of its own).
struct MediaValue {
  std::string keyword, shown;
  // What the printer says of a feed, where it does.
  std::optional<FeedReport> feed{};
};
struct PrinterMediaValues {
  std::vector<MediaValue> sources, types;
};

// The feeds and the media types the printer offers (the default printer
// for an empty name). Throws Exception when the scheduler cannot say.
PrinterMediaValues ListMediaValues(const std::string& printer);

}  // namespace quillora
