// What the link says of a scheduler it cannot reach, and of a server that
// answers, but not as a scheduler does.
#include "platform/scheduler/scheduler_link.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/scheduler/destinations.h"
#include "support/private_cups.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// libcups' server for as long as it lives.
class ServerForTest {
 public:
  explicit ServerForTest(const std::string& server) { cupsSetServer(server.c_str()); }
  ~ServerForTest() { cupsSetServer(nullptr); }
  ServerForTest(const ServerForTest&) = delete;
  ServerForTest& operator=(const ServerForTest&) = delete;
};

std::string Failure(const std::string& server) {
  const ServerForTest use(server);
  try {
    const SchedulerLink link(SchedulerLink::Clock::now() + std::chrono::seconds(10));
    link.Check();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(answered)";
}

// A listener on the loopback interface that answers every request with
// the same bytes and hangs up.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string answer) : answer_(std::move(answer)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("no loopback listener");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      // The request's head, then the answer.
      char buffer[65536];
      pollfd request{client, POLLIN, 0};
      ssize_t done = ::poll(&request, 1, 2000) > 0 ? ::read(client, buffer, sizeof buffer) : 0;
      if (done >= 0 && !answer_.empty()) done = ::write(client, answer_.data(), answer_.size());
      ::close(client);
    }
  }

  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Named as given, the port included, with what to check; never libcups'
// "Host is down".
TEST(SchedulerLink, AnUnreachableSchedulerIsNamedAsGivenWithWhatToCheck) {
  TempFolder folder;
  const std::string missing = folder.Path("missing.sock");
  // A socket that nothing listens on any more.
  const std::string deaf = folder.Path("deaf.sock");
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    deaf.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << deaf;
    ::close(fd);
  }
  const std::string port = "127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
  const struct {
    std::string server;
    std::string said;
  } cases[] = {
      {missing, missing + ": there is no such socket. Is CUPS running (systemctl status cups)? Is that the socket "
                          "it listens on (CUPS_SERVER, ServerName in client.conf)?"},
      {deaf, deaf + ": nothing answers on that socket. Is CUPS running (systemctl status cups)?"},
      {port, port + ": nothing answers on port " + port.substr(port.find(':') + 1) +
                 " there. Is CUPS running on that machine and listening on that port? Are the server and port right "
                 "(CUPS_SERVER, ServerName in client.conf)?"},
      {"no-such-host.invalid:631", "no-such-host.invalid:631: the server's name is not known ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    const std::string message = Failure(c.server);
    EXPECT_EQ(message.rfind("The print scheduler cannot be reached at " + c.said, 0), 0u) << message;
    EXPECT_EQ(message.find("Host is down"), std::string::npos) << message;
  }
  // The window's printer list says the same.
  const ServerForTest use(port);
  try {
    ListDestinations();
    ADD_FAILURE() << "listed";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find(port + ": nothing answers on port "), std::string::npos) << e.what();
  }
}

// A server on the scheduler's address that answers no IPP is said to be no
// scheduler; one that hangs up unanswered has gone away, and why.
TEST(SchedulerLink, AServerAnsweringGarbageIsSaidToBeNoScheduler) {
  const struct {
    const char* name;
    std::string answer;
    std::string said;
  } cases[] = {
      {"bytes that are no HTTP", "hello, this is not a print server\r\n\r\n",
       " answers, but not as a print scheduler does (its answer is no IPP); is that the address of CUPS?"},
      {"a web page", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\n\r\nhello",
       " answers, but not as a print scheduler does"},
      {"IPP's type, not its content",
       "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 10\r\n\r\n0123456789",
       " answers, but not as a print scheduler does"},
      {"a web server's refusal", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n",
       " answers, but not as a print scheduler does"},
      {"nothing", "", " went away: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoopbackServer server(c.answer);
    const auto start = SchedulerLink::Clock::now();
    const std::string message = Failure(server.Address());
    EXPECT_NE(message.find(server.Address() + c.said), std::string::npos) << message;
    EXPECT_EQ(message.find("Success"), std::string::npos) << message;
    EXPECT_LT(SchedulerLink::Clock::now() - start, std::chrono::seconds(10)) << message;
    // And so is a printer looked up there.
    const ServerForTest use(server.Address());
    try {
      FindDestination("office");
      ADD_FAILURE() << "found";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(server.Address() + c.said), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quillora
