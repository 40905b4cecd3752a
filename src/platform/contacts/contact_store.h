#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/exception.h"
#include "core/contacts/address_book_settings.h"
#include "core/contacts/contact.h"

namespace quillora {

// The address book could not be reached or written: the server went away,
// another program holds the file locked. Nothing was changed; what the
// caller was saving is still its own to offer again.
class StoreUnavailable : public Exception {
 public:
  using Exception::Exception;
};

// A change that found the contact changed or deleted since it was read.
struct SaveOutcome {
  enum class Kind { kSaved, kConflict, kDeleted };
  Kind kind = Kind::kSaved;
  Contact stored;  // kSaved: the contact as now stored; kConflict: as someone else left it
};

// Duplicates of an import: same name and address as a stored contact.
struct ImportPlan {
  std::vector<Contact> fresh;  // new to the book (duplicates within the file merged)
  struct Duplicate {
    Contact stored;
    Contact incoming;
  };
  std::vector<Duplicate> duplicates;
};
enum class DuplicateChoice { kMerge, kKeepBoth, kSkip };
struct ImportCount {
  std::size_t added = 0;
  std::size_t merged = 0;
  std::size_t skipped = 0;
};

// The contacts and senders on a database: an SQLite file of one's own, or an
// office's PostgreSQL server. Each change is one transaction, and a contact
// is changed only as it was read: a row's version says whether someone
// changed it meanwhile. Failures to reach the database raise
// StoreUnavailable, other failures Exception.
class ContactStore {
 public:
  // The file, made with its folder where missing; WAL, and a wait of busy
  // for another program's lock before giving up.
  static ContactStore OpenFile(const std::string& path,
                               std::chrono::milliseconds busy = std::chrono::milliseconds(5000));
  static ContactStore OpenServer(const AddressBookServer& server);
  // $XDG_DATA_HOME/quillora/contacts.sqlite (~/.local/share/...).
  static std::string DefaultFile();

  ContactStore(ContactStore&&) noexcept;
  ContactStore& operator=(ContactStore&&) noexcept;
  ~ContactStore();

  // The schema's version now; Open migrates an older one.
  static int CurrentSchema();
  int schema() const;
  std::string describe() const;  // the file, or user@server:port/database

  // Sets contact's id and version.
  void Add(Contact& contact);
  // Stores edited over the version it was read at.
  SaveOutcome Update(const Contact& edited);
  SaveOutcome Remove(const Contact& contact);
  std::optional<Contact> Find(std::int64_t id);

  // Contacts whose fields or pinyin hold text, in pinyin order; all for an empty text.
  std::vector<Contact> Search(std::string_view text, std::size_t limit = 200);
  std::vector<Contact> Group(std::string_view group);
  std::vector<std::string> Groups();
  std::vector<Contact> All();
  std::size_t Count();

  // The recipients printed to last, the latest first.
  void MarkUsed(std::int64_t id);
  std::vector<Contact> Recent(std::size_t limit = 10);

  ImportPlan PlanImport(std::vector<Contact> incoming);
  // All of the plan in one transaction, or none of it.
  ImportCount Import(const ImportPlan& plan, DuplicateChoice choice);

  // There is one default sender while there are any: the first one saved,
  // or the one saved last as the default; the earliest left when it goes.
  std::vector<Sender> Senders();
  std::optional<Sender> DefaultSender();
  // Adds one with id 0, and sets its id; sender.isDefault says afterwards
  // whether it is the default.
  void SaveSender(Sender& sender);
  void RemoveSender(std::int64_t id);

  struct Impl;

 private:
  explicit ContactStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The address book the settings file names in [AddressBook] (a PostgreSQL
// server), or else the user's own file (DefaultFile); the message refuses
// the section. An empty settingsFile names none.
std::variant<ContactStore, std::string> OpenAddressBook(const std::string& settingsFile);

}  // namespace quillora
