#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/contacts/contact.h"
#include "core/lists/address_list.h"

namespace quillora {

namespace lists {
class RecordReader;
}  // namespace lists

// Contacts from a CSV or TSV list (the list reader's parser and limits,
// UTF-8 or GB18030): its first row names the columns, by the envelope's
// names of the recipient's (姓名, 地址, 邮编, 收信人姓名, Name1, ...) or by
// the address book's own: 电话 or 手机 (several apart by ";"), 称谓, 单位,
// 分组 (";" too), 备注. A column no one knows is refused, as a list's is. A
// quoted value keeps its line breaks (a note of several lines).
std::variant<std::vector<Contact>, AddressListError> ParseContactList(std::string_view bytes,
                                                                      AddressListLimits limits = {});

// The same of a spreadsheet's sheet, whose rows may leave out empty cells at
// their end; errors are placed in the sheet.
std::variant<std::vector<Contact>, AddressListError> ParseContactRecords(lists::RecordReader& records,
                                                                         const std::string& sheet);

// The address book as a UTF-8 CSV list under those names, which
// ParseContactList reads back.
std::string WriteContactList(const std::vector<Contact>& contacts);

// Whether a recipient list carries each contact's word after the name, or
// leaves it to the word the whole list prints with.
enum class RecipientWords { kEach, kTheList };

// The contacts as an address list of the recipient's columns (Name1, Addr1,
// Postcode1, and NameWord for kEach), UTF-8, to print through a list's reader.
std::string WriteRecipientList(const std::vector<Contact>& contacts, RecipientWords words = RecipientWords::kEach);

// The contact a list's row gives, by the envelope's recipient fields.
Contact ContactOfFields(const EnvelopeFields& fields);

}  // namespace quillora
