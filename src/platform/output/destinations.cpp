#include "platform/output/destinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "core/base/exception.h"
#include "platform/output/cups_handles.h"
#include "platform/output/scheduler_link.h"

namespace quillora {
namespace {

// What cupsGetDests2 hands out, freed as a whole.
class DestList {
 public:
  DestList() : count_(cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_)) {}
  ~DestList() { cupsFreeDests(count_, dests_); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;

  std::span<const cups_dest_t> All() const { return {dests_, static_cast<std::size_t>(count_)}; }

 private:
  cups_dest_t* dests_ = nullptr;
  int count_;
};

std::string_view Option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

}  // namespace

Destination DestinationOf(const cups_dest_t& dest) {
  return {dest.name, dest.is_default != 0, Option(dest, "printer-state") == std::to_string(IPP_PSTATE_STOPPED),
          Option(dest, "printer-is-accepting-jobs") != "false"};
}

void RaiseWhenSchedulerUnreachable() {
  const SchedulerLink link(SchedulerLink::Clock::now() + std::chrono::seconds(5));
}

std::vector<Destination> ListDestinations() {
  const DestList dests;
  if (dests.All().empty()) RaiseWhenSchedulerUnreachable();
  std::vector<Destination> list;
  for (const cups_dest_t& dest : dests.All()) {
    if (dest.instance) continue;
    list.push_back(DestinationOf(dest));
  }
  std::ranges::sort(list, {}, &Destination::name);
  return list;
}

std::optional<Destination> FindDestination(const std::string& name) {
  const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
  if (!dest) {
    RaiseWhenSchedulerUnreachable();
    return std::nullopt;
  }
  return DestinationOf(*dest);
}

}  // namespace quillora
