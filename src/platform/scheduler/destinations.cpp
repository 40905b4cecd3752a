/*
 * Describes the CUPS scheduler's destinations to the rest of the program: it lists them all, looks
 * one up by name or as the default, and says why no default was found. Each query first opens a
 * SchedulerLink with a deadline and a stop token and checks it, so a stopped job or a silent
 * scheduler raises an error before libcups is asked anything that could wait without bound.
 * DestinationOf turns libcups' option strings into a Destination, and FindDestination adds the
 * printer's state message fetched over IPP. UseServerOf points libcups at another server for the
 * rest of the process when it is given an ipp or ipps queue address.
 */
#include "platform/scheduler/destinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <string_view>

#include <QtGlobal>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/printing/lpoptions.h"
#include "core/text/excerpt.h"
#include "platform/scheduler/cups_handles.h"
#include "platform/scheduler/reason_words.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {
namespace {

// The window asks these while the user waits.
constexpr std::chrono::seconds kQuickAnswer{10};

// What cupsGetDests2 hands out, freed as a whole.
class DestList {
 public:
  // dests_ is declared before count_, so its nullptr initialiser runs first and cupsGetDests2 then
  // fills it. With the members in the other order, the list would be overwritten with null.
  DestList() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~DestList() { cupsFreeDests(count_, dests_); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;

  std::span<const cups_dest_t> All() const { return {dests_, static_cast<std::size_t>(count_)}; }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
};

// What the scheduler says when cupsdisable or cupsreject were given no
// reason adds nothing to the state.
std::string StateMessage(std::string_view message) {
  // Only these exact texts are dropped. "Paused" gives "", while a message given with -r, such as
  // "Out of paper", is kept as it is.
  const bool said = message == "Paused" || message == "Rejecting Jobs" || message == "Rejecting Jobs.";
  return said ? std::string() : std::string(message);
}

std::string_view Option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  // A missing option reads as an empty view, so callers compare without a null check. For example,
  // an absent printer-is-accepting-jobs is not "false" and so counts as accepting.
  return value ? value : "";
}

// No lpoptions file is that long.
constexpr std::streamsize kLpoptionsLimit = 1 << 20;

std::optional<std::string> DefaultInFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // An absent or unreadable file gives nullopt, and the caller goes on to the next file.
  if (!in) return std::nullopt;
  // Reads at most 1 << 20 = 1048576 bytes, then shrinks the buffer to what was actually read. A
  // longer file is judged on its first megabyte.
  std::string text(kLpoptionsLimit, '\0');
  in.read(text.data(), kLpoptionsLimit);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return LpoptionsDefault(text);
}

std::string Missing(const std::string& name, const std::string& where) {
  return Message("The default printer \"%1\", set in %2, is not one of the scheduler's printers",
                 {Excerpt(name, kNameChars), Excerpt(where, kNameChars)});
}

}  // namespace

std::string NoDefaultDestination() {
  // Where libcups takes a user's default from, in its order, before it asks
  // the scheduler.
  if (const char* lpdest = std::getenv("LPDEST"); lpdest && *lpdest) return Missing(lpdest, "LPDEST");
  // A PRINTER of "lp" is passed over, so it is never reported as a missing default.
  if (const char* printer = std::getenv("PRINTER"); printer && *printer && std::strcmp(printer, "lp") != 0) {
    return Missing(printer, "PRINTER");
  }
  std::vector<std::string> files;
  // The user's file comes before the system one, which is found under CUPS_SERVERROOT or else
  // /etc/cups. The first file that names a default decides.
  if (const char* home = std::getenv("HOME"); home && *home) files.push_back(std::string(home) + "/.cups/lpoptions");
  const char* root = std::getenv("CUPS_SERVERROOT");
  files.push_back(std::string(root && *root ? root : "/etc/cups") + "/lpoptions");
  for (const std::string& file : files) {
    if (const auto name = DefaultInFile(file)) return Missing(*name, file);
  }
  // Reached only when no variable and no file names a default.
  return Message("There is no default printer currently selected");
}

Destination DestinationOf(const cups_dest_t& dest) {
  Destination found{dest.name, dest.is_default != 0,
                    Option(dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED),
                    Option(dest, "printer-is-accepting-jobs") != "false"};
  const std::string_view reasons = Option(dest, "printer-state-reasons");
  // Splits the comma-separated reasons. When no comma is left, end is clamped to the size, and at
  // steps past the comma. For "media-jam,paused", the pieces are media-jam and paused, and only
  // media-jam's words are kept, since paused already has its own flag.
  for (std::size_t at = 0; at < reasons.size();) {
    const std::size_t end = std::min(reasons.find(',', at), reasons.size());
    const std::string reason(reasons.substr(at, end - at));
    at = end + 1;
    if (reason.empty() || reason == "none" || reason == "paused") continue;
    found.reasons += (found.reasons.empty() ? "" : ", ") + ReasonWord(reason);
  }
  found.message = StateMessage(Option(dest, "printer-state-message"));
  return found;
}

void RaiseWhenSchedulerUnreachable() {
  const SchedulerLink link(SchedulerLink::Clock::now() + std::chrono::seconds(5));
}

std::vector<Destination> ListDestinations(std::stop_token stop) {
  // libcups' listing waits without bound: it is asked once a plain question
  // has been answered in time.
  SchedulerLink(SchedulerLink::Clock::now() + kQuickAnswer, stop).Check();
  // The scheduler may answer Check and the stop come after it; this test keeps the listing from
  // starting then.
  if (stop.stop_requested()) throw JobAbandoned();
  const DestList dests;
  // libcups returns an empty list both when there are no printers and when the scheduler is gone.
  // A fresh connection tells the two apart: it raises if the scheduler is gone, and otherwise the
  // empty list stands.
  if (dests.All().empty()) RaiseWhenSchedulerUnreachable();
  std::vector<Destination> list;
  for (const cups_dest_t& dest : dests.All()) {
    // Instances carry their printer's name, so only base destinations are kept and the names in
    // the list stay unique.
    if (dest.instance) continue;
    list.push_back(DestinationOf(dest));
  }
  std::ranges::sort(list, {}, &Destination::name);
  return list;
}

std::optional<Destination> FindDestination(const std::string& name, std::stop_token stop) {
  const SchedulerLink link(SchedulerLink::Clock::now() + kQuickAnswer, stop);
  link.Check();
  // An empty name is passed as null, which asks libcups for the default destination.
  const Dest dest(cupsGetNamedDest(link.get(), name.empty() ? nullptr : name.c_str(), nullptr));
  // A null result may mean a stop, an unreachable scheduler or no such destination. These are told
  // apart in that order, and only the last returns nullopt.
  if (!dest) {
    if (stop.stop_requested()) throw JobAbandoned();
    RaiseWhenSchedulerUnreachable();
    return std::nullopt;
  }
  Destination found = DestinationOf(*dest);
  // libcups' destinations leave out the reason a printer was paused with.
  if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) {
    // cupsDoRequest takes the request and frees it; Ipp owns the answer. If the answer has no text
    // printer-state-message, the message from DestinationOf stays.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
    const Ipp answer(cupsDoRequest(link.get(), request, "/"));
    if (ipp_attribute_t* message = ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT)) {
      found.message = StateMessage(ippGetString(message, 0, nullptr));
    }
  }
  return found;
}

std::string UseServerOf(const std::string& destination) {
  // Plain queue names pass through unchanged: "office" gives "office".
  if (!destination.starts_with("ipp://") && !destination.starts_with("ipps://")) return destination;
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  // read is false when the URI cannot be split. No queue is then taken, and the address is
  // rejected below.
  const bool read = httpSeparateURI(HTTP_URI_CODING_ALL, destination.c_str(), scheme, sizeof scheme, user, sizeof user,
                                    host, sizeof host, &port, resource, sizeof resource) >= HTTP_URI_STATUS_OK;
  const std::string_view path(resource);
  std::string_view queue;
  for (const std::string_view folder : {"/printers/", "/classes/"}) {
    if (read && path.starts_with(folder)) queue = path.substr(folder.size());
  }
  if (queue.empty() || queue.find('/') != std::string_view::npos || *user) {
    throw Exception(
        Message("\"%1\" is not the address of a print server's queue (ipp://HOST:PORT/printers/NAME); for a "
                "printer of its own, make a queue: lpadmin -p NAME -E -v ADDRESS -m everywhere",
                {Excerpt(destination)}));
  }
  // libcups takes the server for the rest of the run, Qt's printer list too.
  cupsSetServer((std::string(host) + ":" + std::to_string(port)).c_str());
  // An ipps address demands encryption, while ipp encrypts only if the server asks for it.
  cupsSetEncryption(std::string_view(scheme) == "ipps" ? HTTP_ENCRYPTION_REQUIRED : HTTP_ENCRYPTION_IF_REQUESTED);
  return std::string(queue);
}

}  // namespace quillora
