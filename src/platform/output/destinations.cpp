/*
 * Lists the scheduler's destinations and looks one up by name, turning each libcups entry into a
 * Destination whose paused flag comes from the printer-state option and whose accepting flag comes
 * from printer-is-accepting-jobs. libcups gives an empty list or a null destination both when
 * there is nothing to find and when the scheduler is down. In those cases a direct connection is
 * tried, so an unreachable scheduler raises an Exception instead of looking like an empty answer.
 * UseServerOf turns an ipp or ipps queue address into a bare queue name and points libcups at that
 * address's server for the rest of the run.
 */
#include "platform/output/destinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "core/base/exception.h"
#include "core/text/excerpt.h"
#include "platform/output/cups_handles.h"

namespace quillora {
namespace {

// What cupsGetDests2 hands out, freed as a whole.
class DestList {
 public:
  // Declaration order matters here: dests_ is set to nullptr before count_'s initializer runs
  // cupsGetDests2, which fills it in.
  DestList() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~DestList() { cupsFreeDests(count_, dests_); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;

  // A count of zero gives an empty span, which ListDestinations takes as the cue to probe the
  // scheduler.
  std::span<const cups_dest_t> All() const { return {dests_, static_cast<std::size_t>(count_)}; }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
};

// An absent option reads as empty, so it matches neither test below: the destination counts as not
// paused and as accepting jobs.
std::string_view Option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

}  // namespace

// Paused only when printer-state is exactly the decimal text of IPP_PSTATE_STOPPED; accepting
// unless the option says "false".
Destination DestinationOf(const cups_dest_t& dest) {
  return {dest.name, dest.is_default != 0, Option(dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED),
          Option(dest, "printer-is-accepting-jobs") != "false"};
}

void RaiseWhenSchedulerUnreachable() {
  // Connects with blocking on and up to 5000 ms to connect; only a failed connection raises, so a
  // reachable scheduler lets the caller keep its empty result.
  const Http scheduler(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
  if (!scheduler) {
    throw Exception("The print scheduler cannot be reached at " + std::string(cupsServer()) + ": " +
                    cupsLastErrorString());
  }
}

std::vector<Destination> ListDestinations() {
  const DestList dests;
  if (dests.All().empty()) RaiseWhenSchedulerUnreachable();
  std::vector<Destination> list;
  for (const cups_dest_t& dest : dests.All()) {
    if (dest.instance) continue;
    list.push_back(DestinationOf(dest));
  }
  // Sorted ascending by name through the projection, using the default std::less comparison.
  std::ranges::sort(list, {}, &Destination::name);
  return list;
}

std::optional<Destination> FindDestination(const std::string& name) {
  // An empty name passes nullptr, which libcups takes as the default destination.
  const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
  if (!dest) {
    RaiseWhenSchedulerUnreachable();
    return std::nullopt;
  }
  return DestinationOf(*dest);
}

std::string UseServerOf(const std::string& destination) {
  // The prefix test is case-sensitive; any other text, a plain queue name included, comes back
  // unchanged and the server is left as it was.
  if (!destination.starts_with("ipp://") && !destination.starts_with("ipps://")) return destination;
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  const bool read = httpSeparateURI(HTTP_URI_CODING_ALL, destination.c_str(), scheme, sizeof scheme, user, sizeof user,
                                    host, sizeof host, &port, resource, sizeof resource) >= HTTP_URI_STATUS_OK;
  const std::string_view path(resource);
  std::string_view queue;
  for (const std::string_view folder : {"/printers/", "/classes/"}) {
    if (read && path.starts_with(folder)) queue = path.substr(folder.size());
  }
  // Refused: a path under neither folder, a deeper path such as "/printers/a/b", or an address
  // with a user part.
  if (queue.empty() || queue.find('/') != std::string_view::npos || *user) {
    throw Exception("\"" + Excerpt(destination) +
                    "\" is not the address of a print server's queue (ipp://HOST:PORT/printers/NAME); for a printer "
                    "of its own, make a queue: lpadmin -p NAME -E -v ADDRESS -m everywhere");
  }
  // libcups takes the server for the rest of the run, Qt's printer list too.
  cupsSetServer((std::string(host) + ":" + std::to_string(port)).c_str());
  // ipps requires encryption; plain ipp encrypts only if the server asks for it.
  cupsSetEncryption(std::string_view(scheme) == "ipps" ? HTTP_ENCRYPTION_REQUIRED : HTTP_ENCRYPTION_IF_REQUESTED);
  return std::string(queue);
}

}  // namespace quillora
