#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_page.h"
#include "core/envelope/international_layout.h"
#include "core/envelope/item_warning.h"
#include "core/envelope/vertical_layout.h"
#include "core/lists/address_list.h"

namespace quillora {

// One row of an address list laid out on a template: its page, or why it
// cannot print.
struct ListRow {
  std::size_t line = 0;  // the row's number in its list
  std::vector<Texts> values;
  EnvelopeFields fields;
  std::optional<EnvelopePage> page;
  // The list's own fault with the row (its width, a number postcode), which
  // leaves it unlaid; else the layout's refusal.
  std::optional<AddressListError> fault;
  std::optional<Refusal> refusal;
  // What prints, but looks wrong: a postcode of other than six digits.
  std::vector<AddressListError> warnings;
  // The word after the recipient's name: the row's 称谓, else the template's.
  std::string nameWord{kDefaultNameWord};
  // What the page check says of the laid-out page, for a front end that
  // measures it (the core cannot).
  std::vector<ItemWarning> pageWarnings{};
  // Laid out, but on another size than the list's first good row: one list
  // prints on one size.
  bool otherSize = false;

  bool printable() const { return page && !otherSize; }
};

struct ListRows {
  std::vector<const FieldKey*> columns;  // into kFieldKeys
  std::vector<ListRow> rows;
};

// Every row of the list, each on base with its values in place and written
// as writing says, a bad row marked as such; the list's own fault (a bad
// byte, a broken file) when it cannot be read to its end.
std::variant<ListRows, AddressListError> LayOutListRows(AddressListReader& list, const EnvelopeFields& base,
                                                        NoticeLine notice, std::string_view nameWord = kDefaultNameWord,
                                                        Addressing addressing = Addressing::kDomestic,
                                                        Writing writing = Writing::kAcross);

}  // namespace quillora
