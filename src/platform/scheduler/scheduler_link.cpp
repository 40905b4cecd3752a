#include "platform/scheduler/scheduler_link.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "core/text/system_reason.h"

namespace quillora {
namespace {

bool OnSocket() { return cupsServer()[0] == '/'; }

// As the user gave it: a socket's path, or the server with its port, which
// cupsServer() keeps apart.
std::string Server() {
  if (OnSocket()) return Excerpt(cupsServer(), kNameChars);
  const std::string_view host = cupsServer();
  const bool bracketed = host.find(':') != std::string_view::npos;
  return Excerpt((bracketed ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(ippPort()),
                 kNameChars);
}

// What to check when no connection could be made; libcups says "Host is
// down" for a refused connection and a missing socket alike.
std::string Unreachable() {
  if (OnSocket()) {
    struct stat st {};
    const bool present = ::stat(cupsServer(), &st) == 0;
    return present ? Message(
                         "The print scheduler cannot be reached at %1: nothing answers on that socket. Is CUPS "
                         "running (systemctl status cups)? Is that the socket it listens on (CUPS_SERVER, "
                         "ServerName in client.conf)?",
                         {Server()})
                   : Message(
                         "The print scheduler cannot be reached at %1: there is no such socket. Is CUPS running "
                         "(systemctl status cups)? Is that the socket it listens on (CUPS_SERVER, ServerName in "
                         "client.conf)?",
                         {Server()});
  }
  const std::string why = cupsLastErrorString();
  if (http_addrlist_t* addresses = httpAddrGetList(cupsServer(), AF_UNSPEC, std::to_string(ippPort()).c_str())) {
    httpAddrFreeList(addresses);
    return Message(
        "The print scheduler cannot be reached at %1: nothing answers on port %2 there. Is CUPS running "
        "on that machine and listening on that port? Are the server and port right (CUPS_SERVER, "
        "ServerName in client.conf)?",
        {Server(), std::to_string(ippPort())});
  }
  return Message(
      "The print scheduler cannot be reached at %1: the server's name is not known (%2). Is the name "
      "right (CUPS_SERVER, ServerName in client.conf)?",
      {Server(), why});
}

// A connection that broke, as opposed to one on which something answered
// that is no print scheduler.
bool Broken(int error) {
  return error == EPIPE || error == ECONNRESET || error == ENOTCONN || error == ECONNREFUSED || error == ETIMEDOUT ||
         error == ECONNABORTED || error == EHOSTUNREACH || error == ENETUNREACH;
}

}  // namespace

Exception JobAbandoned() { return Exception(Message("The print job was abandoned before it was sent")); }

SchedulerLink::SchedulerLink(SchedulerWait wait, std::stop_token stop)
    : deadline_(wait.deadline), start_(wait.start), stop_(std::move(stop)) {
  if (stop_.stop_requested()) throw JobAbandoned();
  const auto left = wait.Left().count();
  http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           static_cast<int>(std::clamp<long long>(left, 1, 30000)), nullptr));
  if (!http_) throw Exception(Unreachable());
  // Each wait gives up once the deadline has passed or the job is given up
  // on, looked at four times a second; until then it goes on.
  httpSetTimeout(http_.get(), 0.25, StillWaiting, this);
}

int SchedulerLink::StillWaiting(http_t*, void* link) {
  const auto& self = *static_cast<const SchedulerLink*>(link);
  return Clock::now() < self.deadline_ && !self.stop_.stop_requested() ? 1 : 0;
}

void SchedulerLink::Check() const {
  const Ipp answer(cupsDoRequest(http_.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (!answer)
    throw Failure(Message("The print scheduler at %1 did not answer: %2", {Server(), cupsLastErrorString()}));
}

Exception SchedulerLink::Failure(const std::string& otherwise) const {
  if (stop_.stop_requested()) return JobAbandoned();
  if (Clock::now() >= deadline_) {
    // The time it was given, which it may pass by a moment of the last wait.
    const auto waited = std::chrono::round<std::chrono::seconds>(deadline_ - start_).count();
    return Exception(Message("The print scheduler at %1 did not answer within %2 s; it may be stopped or overloaded",
                             {Server(), std::to_string(waited)}));
  }
  // A scheduler that has gone takes no new connection either, or, caught
  // while its process ends, answers nothing on it.
  const Http again(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
  if (!again) {
    return Exception(
        Message("The print scheduler at %1 went away: %2", {Server(), Message("it takes no new connection")}));
  }
  httpSetTimeout(again.get(), 5.0, nullptr, nullptr);
  if (Ipp(cupsDoRequest(again.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"))) return Exception(otherwise);
  // An answer that is not IPP leaves no HTTP status, or one of a web server,
  // and no broken connection; libcups then says "Success".
  const int error = httpError(again.get());
  if (httpGetStatus(again.get()) == HTTP_STATUS_ERROR && Broken(error)) {
    return Exception(Message("The print scheduler at %1 went away: %2", {Server(), SystemReason(error)}));
  }
  return Exception(
      Message("The server at %1 answers, but not as a print scheduler does (its answer is no IPP); is "
              "that the address of CUPS?",
              {Server()}));
}

}  // namespace quillora
