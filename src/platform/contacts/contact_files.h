#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/contacts/contact.h"

namespace quillora {

// The contacts of a file, known by its content: vCard (.vcf, as phones
// export it), an .xlsx or .ods sheet (the first shown) or a CSV or TSV
// list, under the address book's column names (ParseContactList). Read once and whole, bounded as a vCard file is,
// so a pipe serves too. The message says why it was refused, with the
// place, or that it cannot be opened; raises Exception when reading it fails.
std::variant<std::vector<Contact>, std::string> ReadContactsFile(const std::string& path);

// Written whole or not at all, by the name's ending: .vcf or .vcard as vCard
// 4.0, .csv as a UTF-8 CSV list. The message refuses another ending.
std::optional<std::string> WriteContactsFile(const std::string& path, const std::vector<Contact>& contacts);

}  // namespace quillora
