#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/output/sheet_size.h"

namespace quillora {

// A feed or a media type as the scheduler names it (a PWG keyword such as
// "by-pass-tray") and as the description shows it ("Bypass Tray").
struct MediaChoiceName {
  std::string_view keyword;
  std::string_view shown;
};

// The constraints of a queue's driver description: the scheduler does not
// pass them on for libcups to check, so they are read from the description
// itself. A queue without one (a raw queue, a remote printer) has none.
class PpdConstraints {
 public:
  explicit PpdConstraints(const std::string& queue);
  ~PpdConstraints();
  PpdConstraints(const PpdConstraints&) = delete;
  PpdConstraints& operator=(const PpdConstraints&) = delete;

  // Whether the description allows the feed, and the type when it is given,
  // on a medium of that size; a value it does not list is not its to refuse.
  bool Allows(const SheetSize& medium, MediaChoiceName source, MediaChoiceName type = {}) const;

 private:
  struct Description;
  std::unique_ptr<Description> ppd_;
};

}  // namespace quillora
