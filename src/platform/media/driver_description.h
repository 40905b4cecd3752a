#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/media/sheet_size.h"
#include "platform/scheduler/scheduler_link.h"

namespace quillora {

// A feed or a media type as the scheduler names it (a PWG keyword such as
// "by-pass-tray") and as the description shows it ("Bypass Tray").
struct MediaChoiceName {
  std::string_view keyword;
  std::string_view shown;
};

// What a queue's driver description says beyond what the scheduler passes
// on: its constraints, which libcups cannot check without them, and how its
// feed places a narrower medium. A queue without one (a raw queue, a remote
// printer) has no constraints and places media as they come.
class DriverDescription {
 public:
  // Raises Exception when the scheduler does not answer by the wait's
  // deadline; stop ends the wait sooner.
  explicit DriverDescription(const std::string& queue,
                             const SchedulerWait& wait = SchedulerWait::Starting(kSchedulerPatience),
                             std::stop_token stop = {});
  ~DriverDescription();
  DriverDescription(const DriverDescription&) = delete;
  DriverDescription& operator=(const DriverDescription&) = delete;

  // Whether the description allows the feed and the type on a medium of
  // that size, printed one-sided with its other defaults; an empty one is
  // the description's default, which it may forbid as well. A value it does
  // not list is not its to refuse.
  bool Allows(const SheetSize& medium, MediaChoiceName source, MediaChoiceName type = {}) const;
  // The margins of its custom sizes (*HWMargins); none without them.
  std::optional<SheetMargins> CustomMargins() const;
  // The description's name for a feed ("InputSlot") or a type
  // ("MediaType") that the scheduler calls keyword, and for a size;
  // empty where it has none.
  std::string Shown(const char* option, std::string_view keyword) const;
  std::string ShownSize(const SheetSize& medium) const;
  // Its name for its default feed or type.
  std::string ShownDefault(const char* option) const;
  // Whether the feed centres a medium narrower than it (*CenterRegistered).
  bool CentresNarrowMedia() const;

  // A maker's own media-type option ("BRMediaType", "OKMediaType") of a
  // description without MediaType, and its envelope choice.
  struct OwnType {
    std::string option, choice, shown;
  };
  std::optional<OwnType> OwnEnvelopeType() const;
  // Whether the description allows that choice with the medium and the feed.
  bool AllowsOwnType(const SheetSize& medium, MediaChoiceName source, const OwnType& type) const;

 private:
  bool AllowsWith(const SheetSize& medium, MediaChoiceName source, MediaChoiceName type, const OwnType* own) const;

  struct Description;
  std::unique_ptr<Description> ppd_;
};

}  // namespace quillora
