/*
 * Turns the settings file's address book section into a server to connect to, into no server, or
 * into a message that refuses the section. A password found there refuses the section before
 * anything else is read.
 */
#include "core/contacts/address_book_settings.h"

#include "core/base/message.h"
#include "core/text/texts.h"

namespace quillora {

std::variant<std::monostate, AddressBookServer, std::string> ReadAddressBookServer(const ProfileFile& file) {
  const auto read = [&file](std::string_view key) { return FromTexts(file.ReadString(kAddressBookSection, key, "")); };
  // "/" is no password anyone keeps, so it tells a missing key apart.
  if (file.ReadString(kAddressBookSection, "Password", "/") != "/") {
    return Message("[AddressBook] holds a password: remove it and keep it in ~/.pgpass or a service file");
  }
  AddressBookServer server;
  server.server = read("Server");
  server.database = read("Database");
  server.user = read("User");
  server.service = read("Service");
  // With neither host nor service there is no server, and Port is then not checked at all.
  if (server.server.empty() && server.service.empty()) return std::monostate{};
  const std::string port = read("Port");
  if (!port.empty()) {
    int value = 0;
    for (const char c : port) {
      // Checking the size before each step keeps value small: "999999" fails at its sixth digit,
      // while "70000" passes this loop and fails below.
      if (c < '0' || c > '9' || value > 65535) return Message("[AddressBook] Port %1 is no port number", {port});
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return Message("[AddressBook] Port %1 is no port number", {port});
    server.port = value;
  }
  return server;
}

}  // namespace quillora
