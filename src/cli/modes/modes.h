#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "cli/messages/diagnostics.h"
#include "cli/options/options.h"
#include "cli/outcome.h"
#include "cli/print_tool.h"
#include "core/envelope/envelope_fields.h"
#include "core/files/scratch_file.h"
#include "core/printing/print_command.h"
#include "platform/contacts/contact_store.h"

// What quillora-print does with a checked command line. Each mode reports
// input it will not act on as Refused; services raise Exception.
namespace quillora {

// What every mode works with.
struct ModeContext {
  const Options& options;
  const PrintToolServices& services;
  PrintToolStreams io;
  const Diagnostics& diagnostics;
};

// The fields of SETTINGS.ini (none without one), after --size and --set.
std::variant<EnvelopeFields, Refused> FieldsToPrint(const Options& options);

// --write-settings: the fields in a new settings file.
std::optional<Refused> WriteNewSettings(const std::string& file, const EnvelopeFields& fields);

// --calibrate: the calibration stored for the printer it names, unless it
// moves a text of the fields' envelope off the sheet.
std::optional<Refused> StoreCalibration(const ModeContext& context, const EnvelopeFields& fields);

// --png: a preview image of each of count pages, all replaced together or
// none.
void WritePreviews(const ModeContext& context, const PageSource& next, std::size_t count);

// What PrintPages prints: count pages, and the list's row of the page last
// taken from next (0 for none).
struct Pages {
  const PageSource& next;
  std::size_t count;
  std::function<std::size_t()> row;
};

// The pages, as one job on the printer (or one per --per-job pages, each
// reported) or one PDF file.
std::optional<Refused> PrintPages(const ModeContext& context, const Pages& pages);

// The file of the index-th (from 1) of count preview images: file itself for
// one, otherwise numbered before the extension ("env.png" -> "env-07.png").
std::string PreviewFileName(const std::string& file, std::size_t index, std::size_t count);

// The address book the settings file names ([AddressBook]), or the user's own file.
std::variant<ContactStore, Refused> OpenBook(const std::string& settingsFile);
// --import-contacts, merging duplicates; --export-contacts.
std::optional<Refused> ImportContacts(const ModeContext& context);
std::optional<Refused> ExportContacts(const ModeContext& context);
// --contact: the one contact found as the recipient of fields.
std::optional<Refused> TakeContact(Options& options, EnvelopeFields& fields);
// --sender or --default-sender: that sender of the address book as the
// sender of fields; nothing when neither is given.
std::optional<Refused> TakeSender(const Options& options, EnvelopeFields& fields);
// --group: its members as an address list, written into list.
std::optional<Refused> WriteGroupList(const Options& options, const ScratchFile& list);

}  // namespace quillora
