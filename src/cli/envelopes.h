#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/lists/address_list.h"
#include "core/lists/row_ranges.h"

namespace quillora {

// The envelopes quillora-print prints: the settings' own, or one per row of
// an address list. A list is checked whole before the first envelope is
// printed, then read again row by row, so that no list is ever held in
// memory. Refusals read as the tool shows them: file, line, column, field.
class Envelopes {
 public:
  // Shown each checked page and where its fields come from.
  using Inspector = std::function<void(const EnvelopePage& page, const std::string& origin)>;

  // Which list, and which of its rows.
  struct List {
    std::string file;  // empty for the settings' own envelope
    std::string sheet;
    RowRanges rows;
    std::string shownAs{};  // what messages call the list, when not by its file
  };

  // The envelopes, or the refusal of the first bad one. fields must outlive
  // the object.
  static std::variant<Envelopes, std::string> Check(const std::string& settingsFile, const List& list,
                                                    const EnvelopeFields& fields, const Inspector& inspect,
                                                    NoticeLine notice = NoticeLine::kPrinted);

  std::size_t count() const { return count_; }

  // The next envelope; nothing after the count checked. Raises Exception
  // when the list has changed since it was checked.
  std::optional<EnvelopePage> Next();
  // The row of the envelope Next gave last; 0 for the settings' own.
  std::size_t row() const { return row_; }

 private:
  explicit Envelopes(EnvelopePage page);
  Envelopes(AddressListReader list, std::string settingsFile, List choice, const EnvelopeFields& fields);

  std::optional<std::string> CheckRows(const Inspector& inspect);

  std::optional<EnvelopePage> single_;
  std::optional<AddressListReader> list_;
  std::string settingsFile_, csvFile_;  // as messages show them
  RowRanges rows_;
  const EnvelopeFields* fields_ = nullptr;
  NoticeLine notice_ = NoticeLine::kPrinted;
  std::size_t count_ = 0;
  std::size_t given_ = 0;  // by Next
  std::size_t row_ = 0;
};

}  // namespace quillora
