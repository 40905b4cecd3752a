#pragma once

#include <cups/cups.h>

#include <string>

#include "platform/output/sheet_size.h"

namespace quillora {

// What to ask a destination for to get the sheet.
struct SheetMedia {
  // The media name to send; empty for a custom size.
  std::string name;
  SheetMargins margins;
};

// Settles the media for a sheet from what the destination says it supports:
// a size of its own that equals the sheet within half a millimetre, by its
// name (an envelope size often selects the envelope feed); otherwise a custom
// size inside its range. Throws Exception, naming the printer, the sheet and
// what it supports, when it has neither.
SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet);

}  // namespace quillora
