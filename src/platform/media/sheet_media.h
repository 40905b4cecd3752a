#pragma once

#include <cups/cups.h>

#include <string>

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
// supports, when no size of the printer's takes the sheet.
SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet,
                            const MediaRequest& request = {});

}  // namespace quillora
