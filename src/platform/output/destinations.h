#pragma once

#include <string>
#include <vector>

namespace quillora {

// A CUPS destination as the scheduler describes it now.
struct Destination {
  std::string name;
  bool isDefault = false;
  bool paused = false;
  bool acceptingJobs = true;
  bool operator==(const Destination&) const = default;
};

// Every destination of the scheduler, by name; instances are left out, as
// printing takes destinations by name alone. An empty list when there are
// none; raises Exception when the scheduler cannot be reached.
std::vector<Destination> ListDestinations();

}  // namespace quillora
