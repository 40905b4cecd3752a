#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/vertical_layout.h"
#include "core/lists/address_list.h"
#include "core/lists/row_ranges.h"

namespace quillora {

// The file an address list named on the command line is read from: "-" is
// standard input.
std::string ListPath(const std::string& file);

// The envelopes quillora-print prints: the settings' own, or one per row of
// an address list. A list is checked whole before the first envelope is
// printed, then read again row by row, so that no list is ever held in
// memory. Refusals read as the tool shows them: file, line, column, field.
// Every bad row of a list is named, not the first alone.
class Envelopes {
 public:
  // Shown each checked page and where its fields come from.
  using Inspector = std::function<void(const EnvelopePage& page, const std::string& origin)>;
  // Told a line to say: a bad row, or a warning about a row's values.
  using Note = std::function<void(const std::string& line)>;

  // Which list, and which of its rows.
  struct List {
    std::string file;  // empty for the settings' own envelope
    std::string sheet;
    RowRanges rows;
    // Print the good rows of a list that has bad ones, rather than nothing.
    bool skipBadRows = false;
    std::string shownAs{};  // what messages call the list, when not by its file
  };
  // What the check says besides the pages, as it goes.
  struct Notes {
    Note badRow;   // each bad row, with its place and why
    Note warning;  // each value that prints but looks wrong, with its place
  };

  // The envelopes, or why nothing prints: the list's or the settings' fault,
  // or bad rows without skipBadRows. fields must outlive the object.
  static std::variant<Envelopes, std::string> Check(const std::string& settingsFile, const List& list,
                                                    const EnvelopeFields& fields, const Inspector& inspect,
                                                    const Notes& notes, NoticeLine notice = NoticeLine::kPrinted,
                                                    std::string_view nameWord = kDefaultNameWord,
                                                    Addressing addressing = Addressing::kDomestic,
                                                    Writing writing = Writing::kAcross);

  // The test page of the fields' envelope, which needs no texts and so has
  // none to warn of.
  static std::variant<Envelopes, std::string> TestPage(const std::string& settingsFile, const EnvelopeFields& fields);

  std::size_t count() const { return count_; }
  // The rows named bad, which Next leaves out.
  std::size_t badRows() const { return badLines_.size(); }
  // "list.csv: 2 rows that cannot print were left out", when some were.
  std::optional<std::string> LeftOut() const;

  // The next envelope; nothing after the count checked. Raises Exception
  // when the list has changed since it was checked.
  std::optional<EnvelopePage> Next();
  // The row of the envelope Next gave last; 0 for the settings' own.
  std::size_t row() const { return row_; }

 private:
  explicit Envelopes(EnvelopePage page);
  Envelopes(AddressListReader list, std::string settingsFile, List choice, const EnvelopeFields& fields);

  std::optional<std::string> CheckRows(const Inspector& inspect, const Notes& notes, bool skipBadRows);
  bool Bad(std::size_t line);

  std::optional<EnvelopePage> single_;
  std::optional<AddressListReader> list_;
  std::string settingsFile_, csvFile_;  // as messages show them
  RowRanges rows_;
  const EnvelopeFields* fields_ = nullptr;
  NoticeLine notice_ = NoticeLine::kPrinted;
  std::string nameWord_{kDefaultNameWord};
  Addressing addressing_ = Addressing::kDomestic;
  Writing writing_ = Writing::kAcross;
  std::size_t count_ = 0;
  std::size_t given_ = 0;  // by Next
  std::size_t row_ = 0;
  std::vector<std::size_t> badLines_;  // in list order
  std::size_t badAt_ = 0;              // by Next
};

}  // namespace quillora
