#include "platform/scheduler/scheduler_link.h"

#include <algorithm>

#include "core/base/message.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

std::string Server() { return Excerpt(cupsServer(), kNameChars); }

}  // namespace

SchedulerLink::SchedulerLink(Clock::time_point deadline) : deadline_(deadline), start_(Clock::now()) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - start_).count();
  http_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           static_cast<int>(std::clamp<long long>(left, 1, 30000)), nullptr));
  if (!http_) {
    throw Exception(Message("The print scheduler cannot be reached at %1: %2", {Server(), cupsLastErrorString()}));
  }
  // Each wait gives up once the deadline has passed; until then it goes on.
  httpSetTimeout(http_.get(), 1.0, StillWaiting, &deadline_);
}

int SchedulerLink::StillWaiting(http_t*, void* deadline) {
  return Clock::now() < *static_cast<const Clock::time_point*>(deadline) ? 1 : 0;
}

void SchedulerLink::Check() const {
  const Ipp answer(cupsDoRequest(http_.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (!answer)
    throw Failure(Message("The print scheduler at %1 did not answer: %2", {Server(), cupsLastErrorString()}));
}

Exception SchedulerLink::Failure(const std::string& otherwise) const {
  if (Clock::now() >= deadline_) {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count();
    return Exception(Message("The print scheduler at %1 did not answer within %2 s; it may be stopped or overloaded",
                             {Server(), std::to_string(waited)}));
  }
  // A scheduler that has gone takes no new connection either, or, caught
  // while its process ends, answers nothing on it.
  const Http again(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
  if (again) httpSetTimeout(again.get(), 5.0, nullptr, nullptr);
  if (!again || !Ipp(cupsDoRequest(again.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"))) {
    return Exception(Message("The print scheduler at %1 went away: %2", {Server(), cupsLastErrorString()}));
  }
  return Exception(otherwise);
}

}  // namespace quillora
