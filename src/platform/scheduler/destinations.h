#pragma once

#include <cups/cups.h>

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quillora {

// A CUPS destination as the scheduler describes it now.
struct Destination {
  std::string name;
  bool isDefault = false;
  bool paused = false;
  bool acceptingJobs = true;
  // Why it is as it is: the scheduler's reasons but "none" and "paused", in
  // words where the catalog has them, and its message, set by cupsdisable -r
  // or cupsreject -r or by the driver.
  std::string reasons = {};
  std::string message = {};
  bool operator==(const Destination&) const = default;
};

// Every destination of the scheduler, by name; instances are left out, as
// printing takes destinations by name alone. An empty list when there are
// none; raises Exception when the scheduler cannot be reached, JobAbandoned
// once stop is requested.
std::vector<Destination> ListDestinations(std::stop_token stop = {});

// One destination by name, or the default one for an empty name, without
// looking for printers on the network as the list does; nullopt when there
// is none of that name, or no default. Raises Exception when the scheduler
// cannot be reached, JobAbandoned once stop is requested.
std::optional<Destination> FindDestination(const std::string& name, std::stop_token stop = {});

// What a destination libcups handed out says of itself.
Destination DestinationOf(const cups_dest_t& dest);

// Why there is no default destination: the one the user's environment or an
// lpoptions file names, and where, when the scheduler lacks it.
std::string NoDefaultDestination();
// A destination given as the IPP address of a print server's queue,
// "ipp://HOST:PORT/printers/NAME" (or /classes/NAME, or ipps://): that
// server becomes the run's scheduler and the queue's name is returned.
// Any other name is returned as it is. Raises Exception for an IPP address
// that names no queue of a CUPS server (an IPP printer of its own wants a
// local queue: lpadmin -m everywhere).
std::string UseServerOf(const std::string& destination);

// Raises Exception, naming the scheduler and why, when a connection to it
// fails: libcups reports no scheduler like no destination.
void RaiseWhenSchedulerUnreachable();

}  // namespace quillora
