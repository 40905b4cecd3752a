/*
 * Holds one connection to the CUPS scheduler that lasts until a fixed deadline. The constructor
 * connects and installs StillWaiting, so each later wait on the connection gives up once the
 * deadline passes. Check sends a get-default request as a probe, and Failure picks the message for
 * a failed request: a timeout once the deadline is past, a vanished scheduler when a new
 * connection is refused, and the caller's text otherwise.
 */
#include "platform/output/scheduler_link.h"

#include <algorithm>

#include "core/text/excerpt.h"

namespace quillora {
namespace {

std::string Server() { return Excerpt(cupsServer(), kNameChars); }

}  // namespace

SchedulerLink::SchedulerLink(Clock::time_point deadline) : deadline_(deadline), start_(Clock::now()) {
  // The connect timeout is the time left in milliseconds, kept between 1 and 30000: a deadline 2.5
  // s away gives 2500, and one already past gives 1.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - start_).count();
  http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           static_cast<int>(std::clamp<long long>(left, 1, 30000)), nullptr));
  if (!http_) {
    throw Exception("The print scheduler cannot be reached at " + Server() + ": " + cupsLastErrorString());
  }
  // Each wait gives up once the deadline has passed; until then it goes on.
  httpSetTimeout(http_.get(), 1.0, StillWaiting, &deadline_);
}

// httpSetTimeout's callback, asked each second: 1 keeps waiting, and 0 abandons the request.
int SchedulerLink::StillWaiting(http_t*, void* deadline) {
  return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

void SchedulerLink::Check() const {
  const Ipp answer(cupsDoRequest(http_.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (!answer) throw Failure("The print scheduler at " + Server() + " did not answer: " + cupsLastErrorString());
}

Exception SchedulerLink::Failure(const std::string& otherwise) const {
  if (Clock::now() >= deadline_) {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count();
    return Exception("The print scheduler at " + Server() + " did not answer within " + std::to_string(waited) +
                     " s; it may be stopped or overloaded");
  }
  // A scheduler that has gone takes no new connection either.
  const Http again(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
  if (!again) {
    return Exception("The print scheduler at " + Server() + " went away: " + cupsLastErrorString());
  }
  return Exception(otherwise);
}

}  // namespace quillora
