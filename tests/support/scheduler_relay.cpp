/*
 * Relays connections from its own Unix socket to the scheduler's socket on a background thread,
 * and watches the client's bytes for IPP requests and HTTP GETs. Each request found is recorded by
 * name. When the configured request matches for the nth time, after enough Create-Job requests,
 * the scheduler's process gets the configured signal once and the moment is kept. seen_, stopped_
 * and the counters are shared with the test's thread under mutex_. The destructor sets stop_,
 * which Serve notices within one 50 ms poll.
 */
#include "support/scheduler_relay.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <stdexcept>
#include <string_view>

namespace quillora::test {
namespace {

int Socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

sockaddr_un Address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than sun_path holds, so the zeroed address keeps a terminating
  // zero.
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

std::string OperationName(int op) {
  switch (op) {
    case 0x0002: return "Print-Job";
    case 0x0005: return "Create-Job";
    case 0x0006: return "Send-Document";
    case 0x0008: return "Cancel-Job";
    case 0x0009: return "Get-Job-Attributes";
    case 0x000A: return "Get-Jobs";
    case 0x000B: return "Get-Printer-Attributes";
    case 0x4001: return "CUPS-Get-Default";
    case 0x4002: return "CUPS-Get-Printers";
    case 0x4003: return "CUPS-Get-Classes";
    default: break;
  }
  char name[16];
  // Unknown operations read as their hex number; for example 0x4005 gives "IPP 0x4005".
  std::snprintf(name, sizeof name, "IPP %#06x", op);
  return name;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE for the whole
    // test process; the loop carries on after partial sends.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

struct SchedulerRelay::Connection {
  int client = -1, server = -1;
  // The end of what came from the client, for a request split between reads.
  std::string tail;
  // Closing both sockets here means that erasing a connection from the list ends both of its
  // sides.
  ~Connection() {
    if (client >= 0) ::close(client);
    if (server >= 0) ::close(server);
  }
};

SchedulerRelay::SchedulerRelay(const std::filesystem::path& socket, const std::filesystem::path& upstream,
                               pid_t scheduler, StopPoint at, int signal)
    : socket_(socket), upstream_(upstream), scheduler_(scheduler), at_(std::move(at)), signal_(signal) {
  listener_ = Socket();
  const sockaddr_un address = Address(socket_);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0) {
    throw std::runtime_error("no relay socket at " + socket_.string());
  }
  thread_ = std::thread([this] { Serve(); });
}

SchedulerRelay::~SchedulerRelay() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
  std::filesystem::remove(socket_);
}

std::optional<SchedulerRelay::Clock::time_point> SchedulerRelay::Stopped() const {
  const std::lock_guard lock(mutex_);
  return stopped_;
}

std::string SchedulerRelay::Seen() const {
  const std::lock_guard lock(mutex_);
  std::string seen;
  for (const std::string& request : seen_) seen += request + "\n";
  return seen;
}

void SchedulerRelay::Look(Connection& connection, const char* data, std::size_t size) {
  // Every IPP request begins with its version, operation and request id,
  // then the charset.
  static constexpr std::string_view kCharset(
      "\x01\x47\x00\x12"
      "attributes-charset",
      22);
  static constexpr std::string_view kGet("GET /");
  const std::size_t old = connection.tail.size();
  std::string text = connection.tail + std::string(data, size);
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::size_t at = text.find(kCharset); at != std::string::npos; at = text.find(kCharset, at + 1)) {
    // The operation's two bytes sit six before the group tag, ahead of the request id, so for
    // example 0x00 0x05 gives 5, Create-Job. A match that ended inside the kept tail was already
    // counted on the previous call.
    if (at < 6 || at + kCharset.size() <= old) continue;
    const int op = (static_cast<unsigned char>(text[at - 6]) << 8) | static_cast<unsigned char>(text[at - 5]);
    found.emplace_back(at, OperationName(op));
  }
  for (std::size_t at = text.find(kGet); at != std::string::npos; at = text.find(kGet, at + 1)) {
    const std::size_t end = text.find(' ', at + kGet.size());
    if (end == std::string::npos || end <= old) continue;
    found.emplace_back(at, text.substr(at, end - at));
  }
  // Sorted by position, so IPP and GET requests enter seen_ in the order they came.
  std::sort(found.begin(), found.end());
  const std::lock_guard lock(mutex_);
  for (const auto& [at, request] : found) {
    seen_.push_back(request);
    // matches_ counts only once the earlier conditions hold, and a Create-Job is counted after
    // this check. So with createJobsBefore 1, request Send-Document and nth 1, the signal goes on
    // the first Send-Document after one Create-Job.
    if (!stopped_ && createJobs_ >= at_.createJobsBefore && request.starts_with(at_.request) && ++matches_ == at_.nth) {
      ::kill(scheduler_, signal_);
      stopped_ = Clock::now();
    }
    if (request == "Create-Job") ++createJobs_;
  }
  // The last 64 bytes carry over, so a marker split between two reads is still found.
  connection.tail = text.substr(text.size() > 64 ? text.size() - 64 : 0);
}

void SchedulerRelay::Serve() {
  std::list<Connection> connections;
  char buffer[65536];
  while (!stop_) {
    std::vector<pollfd> ready{{listener_, POLLIN, 0}};
    for (const Connection& c : connections) {
      ready.push_back({c.client, POLLIN, 0});
      ready.push_back({c.server, POLLIN, 0});
    }
    // The timeout lets the loop see stop_ even when no traffic comes.
    if (::poll(ready.data(), ready.size(), 50) <= 0) continue;
    if (ready[0].revents & POLLIN) {
      Connection& c = connections.emplace_back();
      c.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      c.server = Socket();
      const sockaddr_un address = Address(upstream_);
      if (c.client < 0 || ::connect(c.server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Dropping the entry closes whichever sockets were opened.
        connections.pop_back();
      }
    }
    std::size_t index = 1;
    // ready holds the listener, then a client and a server entry per connection in list order. A
    // connection accepted in this round has no entries yet, so the size check ends the loop before
    // it.
    for (auto c = connections.begin(); c != connections.end() && index < ready.size(); index += 2) {
      bool open = true;
      for (const bool fromClient : {true, false}) {
        if (!open || !(ready[index + (fromClient ? 0 : 1)].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(fromClient ? c->client : c->server, buffer, sizeof buffer, 0);
        if (n <= 0) {
          open = false;
          break;
        }
        // Client bytes are inspected before they are forwarded, so the signal can be sent before
        // the scheduler reads the request.
        if (fromClient) Look(*c, buffer, static_cast<std::size_t>(n));
        open = WriteAll(fromClient ? c->server : c->client, buffer, static_cast<std::size_t>(n));
      }
      // A closed or failed side ends the whole connection.
      c = open ? std::next(c) : connections.erase(c);
    }
  }
}

}  // namespace quillora::test
