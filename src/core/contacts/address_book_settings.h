#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/settings/profile_file.h"

namespace quillora {

// The settings file's section naming an office's shared address book on a
// PostgreSQL server. The password is never kept here: libpq takes it from
// ~/.pgpass or the service file.
inline constexpr std::string_view kAddressBookSection = "AddressBook";

struct AddressBookServer {
  std::string server;  // host name or address; empty with a service alone
  int port = 5432;
  std::string database;
  std::string user;
  std::string service;  // a pg_service.conf entry, when given
  bool operator==(const AddressBookServer&) const = default;
};

// The server the file names, nothing when it names none (the address book is
// then the SQLite file), or the message that refuses the section: a bad
// port, or a password in the file.
std::variant<std::monostate, AddressBookServer, std::string> ReadAddressBookServer(const ProfileFile& file);

}  // namespace quillora
