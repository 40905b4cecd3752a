/*
 * Keeps contacts and senders in an SQLite file or a PostgreSQL database through Qt SQL, with
 * ContactStore passing its work to Impl. Opening registers a named Qt connection, and Migrate then
 * brings the schema up to kSchema inside one transaction. Each change runs in an
 * Impl::Transaction: Changing bumps the shared meta 'revision' once, changed rows are stamped with
 * it, and removals are logged in the removed table. Search calls Refresh, which pulls only rows
 * past the revision it knows into a sorted in-memory index. Edits match on both id and version, so
 * a row changed meanwhile updates nothing and is reported as a conflict or a deletion.
 */
#include "platform/contacts/contact_store.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

#include "core/base/message.h"
#include "core/contacts/search_key.h"
#include "core/settings/profile_file.h"

namespace quillora {
namespace {

// Schema version this code writes; Migrate refuses a book whose stored schema is higher, and runs
// each step above the stored one.
constexpr int kSchema = 4;
// Column order that FromRow reads by position; the two must change together.
constexpr const char* kColumns = "id, version, name, address, postcode, phones, word, organisation, group_list, note";
// Any number of our own, so that two programs opening one server's book
// migrate it one after the other.
constexpr int kMigrationLock = 0x51424f4f;

// Converts the UTF-8 bytes using the explicit size, so the view does not need a terminating null.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string U(const QString& text) { return text.toStdString(); }

// Joins with newline separators and nothing leading or trailing: {"a","b"} gives "a\nb", and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : "\n") + item;
  return joined;
}

// Splits on newlines and drops empty pieces, so "\na\n\nb\n" gives {"a","b"}; this undoes both
// Joined and GroupList's framing. When no newline is left, find returns npos and min clips it to
// the text's end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Groups kept between line ends, so that one is found whole: "\n客户\n会员\n".
std::string GroupList(const std::vector<std::string>& groups) {
  // An empty list stays empty rather than becoming "\n\n", so the group_list <> '' filter in
  // Groups skips contacts with no group.
  return groups.empty() ? std::string() : "\n" + Joined(groups) + "\n";
}

// kNone is stored as the word "none"; on reading, FromRow falls back to kShou for any text
// NameWordOf does not accept.
std::string WordText(NameWord word) { return word == NameWord::kNone ? "none" : std::string(TextOf(word)); }

// Builds a Contact from a row selected with kColumns, by column position; phones and groups go
// through Lines, so empty entries are dropped.
Contact FromRow(const QSqlQuery& q) {
  Contact c;
  c.id = q.value(0).toLongLong();
  c.version = q.value(1).toLongLong();
  c.name = U(q.value(2).toString());
  c.address = U(q.value(3).toString());
  c.postcode = U(q.value(4).toString());
  c.phones = Lines(U(q.value(5).toString()));
  c.word = NameWordOf(U(q.value(6).toString())).value_or(NameWord::kShou);
  c.organisation = U(q.value(7).toString());
  c.groups = Lines(U(q.value(8).toString()));
  c.note = U(q.value(9).toString());
  return c;
}

}  // namespace

// Owns the connection name and all per-store state: the backend, the lock wait, whether the server
// link needs reopening, the open transaction's revision and the search index.
struct ContactStore::Impl {
  // A fresh UUID gives each store its own named connection in Qt's global registry, so two stores
  // never share a handle.
  QString connection = QUuid::createUuid().toString();
  bool server = false;
  std::string description;
  // Used only in Fail's lock message, shown in seconds: 5000 ms prints as 5.
  std::chrono::milliseconds busy{0};
  // Set by Fail when the server link is lost; Reconnect reopens only while it is set.
  bool broken = false;
  // The open transaction's revision of the book, once it changes something.
  std::optional<std::int64_t> changing;

  // What a search looks through, held in memory in the order it lists, as of
  // the book's revision known: scanning it is many times quicker than any
  // database's scan of the rows.
  struct Entry {
    // Ordering key from SortKey; Before breaks ties by id.
    std::string sortKey;
    std::int64_t id;
    // The SearchKey text in which Search looks for the typed text.
    std::string key;
  };
  // Kept sorted by Before at all times; Refresh's upper_bound insertion relies on it.
  std::vector<Entry> entries;
  // The revision the entries reflect; -1 makes the first Refresh load every row, since stored
  // revisions start at 0.
  std::int64_t known = -1;

  // The QSqlDatabase handle must be gone before removeDatabase, hence the inner block; Qt warns
  // when a connection still in use is removed.
  ~Impl() {
    { QSqlDatabase::database(connection, false).close(); }
    QSqlDatabase::removeDatabase(connection);
  }

  // Looks the connection up without opening it, so a closed link stays closed until Reconnect.
  QSqlDatabase Db() const { return QSqlDatabase::database(connection, false); }

  // Turns a failed statement into one of three exceptions and never returns: a locked file becomes
  // StoreUnavailable naming the wait, a lost server link sets broken and becomes StoreUnavailable,
  // and anything else becomes Exception.
  [[noreturn]] void Fail(const QSqlError& error) {
    const std::string reason = U(error.text());
    const QString code = error.nativeErrorCode();
    // Only for the file: these native codes, or driver text mentioning "locked", mean another
    // program held the file past the busy wait.
    if (!server && (code == "5" || code == "6" || error.databaseText().contains("locked"))) {
      throw StoreUnavailable(
          Message("the address book %1 is in use by another program and stayed locked for %2 s; "
                  "nothing was changed, try again",
                  {description, U(QString::number(busy.count() / 1000.0, 'g', 3))}));
    }
    // libpq gives a lost connection no SQLSTATE; 08 and 57P are the server's own words for it.
    if (server && (code.isEmpty() || code.startsWith("08") || code.startsWith("57P") ||
                   error.type() == QSqlError::ConnectionError)) {
      // The next call that goes through Reconnect reopens the connection before running anything.
      broken = true;
      throw StoreUnavailable(
          Message("cannot reach the address book server %1: %2; nothing was changed", {description, reason}));
    }
    throw Exception(Message("the address book %1 failed: %2", {description, reason}));
  }

  // Closes and reopens the connection after a lost link; a failed reopen goes through Fail, which
  // for a server connection error sets broken again, so the next call retries.
  void Reconnect() {
    if (!broken) return;
    QSqlDatabase db = Db();
    db.close();
    if (!db.open()) Fail(db.lastError());
    broken = false;
  }

  // Runs one statement, binding values by position in order; forward-only lets the driver stream
  // rows. Every failure goes to Fail, so a returned query has succeeded.
  QSqlQuery Run(const QString& sql, std::initializer_list<QVariant> values = {}) {
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    // PostgreSQL prepares no statement of the schema.
    if (values.size() == 0) {
      if (!q.exec(sql)) Fail(q.lastError());
      return q;
    }
    if (!q.prepare(sql)) Fail(q.lastError());
    for (const QVariant& value : values) q.addBindValue(value);
    if (!q.exec()) Fail(q.lastError());
    return q;
  }

  // Runs a statement only for its effect and drops the query.
  void RunPlain(const QString& sql) { Run(sql); }

  // "instr" and "strpos" are the same function under each database's name.
  QString Contains(const char* column) const {
    // Both give the 1-based position of the bound text in the column, or 0 when it is absent, so
    // "> 0" means it occurs.
    return QString(server ? "strpos(%1, ?) > 0" : "instr(%1, ?) > 0").arg(column);
  }

  // The revision the open transaction's changes get: each writer's one more
  // than the last, its row of meta locked until it commits, so they commit
  // in their order.
  std::int64_t Changing() {
    // Only the first change in a transaction bumps the counter; later inserts, overwrites and
    // removals in it reuse that number, and Transaction clears it at its start.
    if (!changing) {
      // The revision is stored as text, so it is cast to a number, incremented and cast back: '41'
      // becomes '42'.
      Run("UPDATE meta SET value = CAST(CAST(value AS BIGINT) + 1 AS TEXT) WHERE name = 'revision'");
      QSqlQuery q = Run("SELECT value FROM meta WHERE name = 'revision'");
      if (!q.next()) Fail(q.lastError());
      changing = q.value(0).toLongLong();
    }
    return *changing;
  }

  // Orders by sort key, then by id, so equal keys still have one fixed order and upper_bound finds
  // a single place.
  static bool Before(const Entry& a, const Entry& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.id < b.id;
  }

  // The entries brought up to the book's revision: the rows changed and
  // removed since, or all of them the first time.
  void Refresh() {
    Reconnect();
    QSqlQuery r = Run("SELECT value FROM meta WHERE name = 'revision'");
    // A missing revision row reads as 0.
    const std::int64_t now = r.next() ? r.value(0).toLongLong() : 0;
    // Nothing has been committed since the last refresh, so the index is already current.
    if (now == known) return;
    const QVariant since = QVariant::fromValue<qlonglong>(known);
    std::vector<Entry> changed;
    QSqlQuery rows = Run("SELECT sort_key, id, search FROM contacts WHERE revision > ?", {since});
    while (rows.next()) {
      changed.push_back({U(rows.value(0).toString()), rows.value(1).toLongLong(), U(rows.value(2).toString())});
    }
    std::vector<std::int64_t> gone;
    QSqlQuery removed = Run("SELECT id FROM removed WHERE revision > ?", {since});
    while (removed.next()) gone.push_back(removed.value(0).toLongLong());
    // A changed row's old entry is dropped before its new one goes in, so an edit replaces the
    // entry instead of duplicating it.
    for (const Entry& e : changed) gone.push_back(e.id);
    std::sort(gone.begin(), gone.end());
    // gone is sorted so that each entry's id can be tested by binary search.
    std::erase_if(entries, [&gone](const Entry& e) { return std::binary_search(gone.begin(), gone.end(), e.id); });
    // With more than 64 changed rows, everything is appended and sorted once; fewer are inserted
    // one by one at their sorted place. Either way, entries ends sorted by Before.
    if (changed.size() > 64) {
      std::move(changed.begin(), changed.end(), std::back_inserter(entries));
      std::sort(entries.begin(), entries.end(), Before);
    } else {
      for (Entry& e : changed)
        entries.insert(std::upper_bound(entries.begin(), entries.end(), e, Before), std::move(e));
    }
    // Both queries above run before entries is touched, so a failure there leaves entries and
    // known as they were, and the next call retries from the same revision.
    known = now;
  }

  // Selects contacts with the given SQL tail after FROM, in the order the tail sets; the tail's ?
  // marks take values in order.
  std::vector<Contact> Contacts(const QString& where, std::initializer_list<QVariant> values) {
    Reconnect();
    QSqlQuery q = Run(QString("SELECT %1 FROM contacts %2").arg(kColumns, where), values);
    std::vector<Contact> contacts;
    while (q.next()) contacts.push_back(FromRow(q));
    return contacts;
  }

  // nullopt when no row has this id.
  std::optional<Contact> Find(std::int64_t id) {
    std::vector<Contact> found = Contacts("WHERE id = ?", {QVariant::fromValue<qlonglong>(id)});
    if (found.empty()) return std::nullopt;
    return found.front();
  }

  // Inserts as version 1 with the transaction's revision and writes the new id back into c:
  // through RETURNING on PostgreSQL, through lastInsertId on SQLite. It needs an open Transaction
  // for Changing's revision.
  void Insert(Contact& c) {
    c.version = 1;
    const QString sql =
        QString(
            "INSERT INTO contacts (version, name, address, postcode, phones, word, organisation, group_list, note, "
            "search, sort_key, revision) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)%1")
            .arg(server ? " RETURNING id" : "");
    QSqlQuery q = Run(sql, {Q(c.name), Q(c.address), Q(c.postcode), Q(Joined(c.phones)), Q(WordText(c.word)),
                            Q(c.organisation), Q(GroupList(c.groups)), Q(c.note), Q(SearchKey(c)), Q(SortKey(c)),
                            QVariant::fromValue<qlonglong>(Changing())});
    if (server) {
      if (!q.next()) Fail(q.lastError());
      c.id = q.value(0).toLongLong();
    } else {
      c.id = q.lastInsertId().toLongLong();
    }
  }

  // 0 rows when the contact changed or went meanwhile.
  int Overwrite(const Contact& c) {
    // Matches on id and on the version the caller read; a hit raises version by one and stamps the
    // transaction's revision, so Refresh picks the row up again.
    QSqlQuery q = Run(
        "UPDATE contacts SET version = version + 1, name = ?, address = ?, postcode = ?, phones = ?, word = ?, "
        "organisation = ?, group_list = ?, note = ?, search = ?, sort_key = ?, revision = ? WHERE id = ? AND "
        "version = ?",
        {Q(c.name), Q(c.address), Q(c.postcode), Q(Joined(c.phones)), Q(WordText(c.word)), Q(c.organisation),
         Q(GroupList(c.groups)), Q(c.note), Q(SearchKey(c)), Q(SortKey(c)), QVariant::fromValue<qlonglong>(Changing()),
         QVariant::fromValue<qlonglong>(c.id), QVariant::fromValue<qlonglong>(c.version)});
    // 1 when saved, 0 when the version no longer matched or the row is gone.
    return q.numRowsAffected();
  }

  // Tells apart the two ways an optimistic write can miss: a row still present is a conflict and
  // carries its current state, a missing one was deleted.
  SaveOutcome Missed(std::int64_t id) {
    if (std::optional<Contact> now = Find(id)) return {SaveOutcome::Kind::kConflict, *now};
    return {SaveOutcome::Kind::kDeleted, {}};
  }

  // Ends in a rollback unless committed.
  class Transaction {
   public:
    // Clears the previous transaction's revision first, so Changing bumps the counter anew; the
    // link is reopened before BEGIN.
    explicit Transaction(Impl& impl) : impl_(impl) {
      impl_.changing.reset();
      impl_.Reconnect();
      // On SQLite, BEGIN IMMEDIATE takes the write lock at once, so waiting for another writer
      // happens here, within the busy timeout, rather than at a later statement.
      impl_.RunPlain(impl_.server ? "BEGIN" : "BEGIN IMMEDIATE");
    }
    ~Transaction() {
      // ROLLBACK runs unchecked because a destructor must not throw; it is reached on every early
      // return or exception before Commit.
      if (open_) QSqlQuery(impl_.Db()).exec("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // open_ is cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls
    // back.
    void Commit() {
      impl_.RunPlain("COMMIT");
      open_ = false;
    }

   private:
    Impl& impl_;
    bool open_ = true;
  };

  std::int64_t DefaultSenderId() {
    QSqlQuery q = Run("SELECT id FROM senders WHERE is_default = 1");
    // 0 when no sender is marked as the default.
    return q.next() ? q.value(0).toLongLong() : 0;
  }

  // The earliest sender made the default when none is.
  void KeepADefaultSender() {
    // Picks the lowest id only when no row has is_default = 1; with no senders at all, min(id) is
    // NULL and nothing changes.
    Run("UPDATE senders SET is_default = 1 WHERE id = (SELECT min(id) FROM senders) AND NOT EXISTS (SELECT 1 FROM "
        "(SELECT id FROM senders WHERE is_default = 1) AS d)");
  }

  int SchemaNow() {
    const QString tables = server ? "SELECT count(*) FROM information_schema.tables WHERE table_name = 'meta' AND "
                                    "table_schema = current_schema()"
                                  : "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'";
    QSqlQuery q = Run(tables);
    // 0 for a new book with no meta table, or for one with no schema row; otherwise the stored
    // number.
    if (!q.next() || q.value(0).toInt() == 0) return 0;
    QSqlQuery v = Run("SELECT value FROM meta WHERE name = 'schema'");
    return v.next() ? v.value(0).toInt() : 0;
  }

  void Migrate() {
    // Every step above the stored schema runs in this one transaction, so a failure leaves the
    // book at its old schema. For example, a book at 2 gets steps 3 and 4 and is then marked 4.
    Transaction t(*this);
    // The advisory lock lasts until the transaction ends, so a second program waits here and then
    // reads the schema the first one wrote.
    if (server) Run(QString("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock));
    const int now = SchemaNow();
    // A newer book is refused rather than opened with columns this code does not know.
    if (now > kSchema) {
      throw Exception(Message("the address book %1 has schema %2, newer than this program's %3",
                              {description, std::to_string(now), std::to_string(kSchema)}));
    }
    if (now == kSchema) return;
    // Auto-incrementing ids in each backend's syntax.
    const QString id = server ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    if (now < 1) {
      Run("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)");
      Run(QString("CREATE TABLE contacts (id %1, version BIGINT NOT NULL, name TEXT NOT NULL, address TEXT NOT NULL, "
                  "postcode TEXT NOT NULL, phones TEXT NOT NULL, word TEXT NOT NULL, organisation TEXT NOT NULL, "
                  "group_list TEXT NOT NULL, note TEXT NOT NULL, search TEXT NOT NULL, sort_key TEXT NOT NULL)")
              .arg(id));
      Run("CREATE INDEX contacts_sort ON contacts (sort_key, id)");
      Run("CREATE INDEX contacts_name ON contacts (name, address)");
      Run(QString("CREATE TABLE senders (id %1, label TEXT NOT NULL, name TEXT NOT NULL, address TEXT NOT NULL, "
                  "postcode TEXT NOT NULL, is_default INTEGER NOT NULL)")
              .arg(id));
      // Records schema 1 only; the final UPDATE sets the real number once all steps have run.
      Run("INSERT INTO meta (name, value) VALUES ('schema', '1')");
    }
    if (now < 2) {
      // The recent recipients.
      Run("ALTER TABLE contacts ADD COLUMN used_at BIGINT NOT NULL DEFAULT 0");
      Run("CREATE INDEX contacts_used ON contacts (used_at)");
    }
    if (now < 3) {
      // The search's revisions: of each row, and of each row removed.
      Run("ALTER TABLE contacts ADD COLUMN revision BIGINT NOT NULL DEFAULT 0");
      Run("CREATE INDEX contacts_revision ON contacts (revision)");
      Run("CREATE TABLE removed (id BIGINT NOT NULL, revision BIGINT NOT NULL)");
      Run("CREATE INDEX removed_revision ON removed (revision)");
      // The counter starts at 0, matching the default revision of existing rows, so a first
      // Refresh with known at -1 loads them.
      Run("INSERT INTO meta (name, value) VALUES ('revision', '0')");
    }
    if (now < 4) {
      // One default sender at most, the earliest of several kept; and one
      // while there are any.
      Run("UPDATE senders SET is_default = 0 WHERE is_default <> 0 AND id <> (SELECT min(id) FROM senders WHERE "
          "is_default <> 0)");
      // Turns any remaining nonzero flag into 1, so the unique index below sees only 0 or 1.
      Run("UPDATE senders SET is_default = 1 WHERE is_default <> 1 AND is_default <> 0");
      KeepADefaultSender();
      // This partial unique index allows at most one row with is_default = 1, which is why
      // SaveSender clears every flag before setting one.
      Run("CREATE UNIQUE INDEX senders_default ON senders (is_default) WHERE is_default = 1");
    }
    // Bound as text, since meta values are text.
    Run("UPDATE meta SET value = ? WHERE name = 'schema'", {QString::number(kSchema)});
    t.Commit();
  }
};

ContactStore::ContactStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Move and destruction are defaulted here, where Impl is complete; a moved-from store has a null
// impl_.
ContactStore::ContactStore(ContactStore&&) noexcept = default;
ContactStore& ContactStore::operator=(ContactStore&&) noexcept = default;
ContactStore::~ContactStore() = default;

int ContactStore::CurrentSchema() { return kSchema; }

std::string ContactStore::DefaultFile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Uses XDG_DATA_HOME only when it is an absolute path; unset, empty or relative values fall back
  // to ~/.local/share.
  const QString base = data && *data == '/' ? QString::fromLocal8Bit(data) : QDir::homePath() + "/.local/share";
  return U(base + "/quillora/contacts.sqlite");
}

ContactStore ContactStore::OpenFile(const std::string& path, std::chrono::milliseconds busy) {
  const QString file = Q(path);
  // mkpath creates every missing folder and also succeeds when the folder already exists.
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    throw Exception(Message("cannot make the folder of the address book %1", {path}));
  }
  auto impl = std::make_unique<Impl>();
  impl->description = path;
  impl->busy = busy;
  {
    // The handle lives only in this block, so Impl keeps just the connection name.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", impl->connection);
    if (!db.isValid()) throw Exception(Message("Qt's SQLite driver is missing: install libqt6sql6-sqlite"));
    db.setDatabaseName(file);
    // SQLite waits up to busy ms for another program's lock before a statement fails.
    db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(busy.count()));
    if (!db.open()) impl->Fail(db.lastError());
  }
  // WAL lets readers continue while another program writes; the mode is kept in the file.
  impl->RunPlain("PRAGMA journal_mode=WAL");
  // Migration finishes before the store is returned, so every method sees the current schema.
  impl->Migrate();
  return ContactStore(std::move(impl));
}

ContactStore ContactStore::OpenServer(const AddressBookServer& server) {
  auto impl = std::make_unique<Impl>();
  impl->server = true;
  // For example, user "u", server "h", port 5432 and database "book" give "u@h:5432/book"; with no
  // server, "service NAME" takes the host's place.
  impl->description = (server.user.empty() ? "" : server.user + "@") +
                      (server.server.empty() ? "service " + server.service : server.server) + ":" +
                      std::to_string(server.port) + "/" + server.database;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", impl->connection);
    if (!db.isValid()) throw Exception(Message("Qt's PostgreSQL driver is missing: install libqt6sql6-psql"));
    if (!server.server.empty()) db.setHostName(Q(server.server));
    db.setPort(server.port);
    if (!server.database.empty()) db.setDatabaseName(Q(server.database));
    if (!server.user.empty()) db.setUserName(Q(server.user));
    // No password is ever given: libpq reads ~/.pgpass or the service file.
    QString options = "connect_timeout=5";
    if (!server.service.empty()) options += ";service=" + Q(server.service);
    db.setConnectOptions(options);
    // A failed first connect raises StoreUnavailable directly rather than through Fail, so broken
    // stays false.
    if (!db.open()) {
      throw StoreUnavailable(
          Message("cannot reach the address book server %1: %2", {impl->description, U(db.lastError().text())}));
    }
  }
  impl->Migrate();
  return ContactStore(std::move(impl));
}

// Read from the database on each call, not cached.
int ContactStore::schema() const { return impl_->SchemaNow(); }
std::string ContactStore::describe() const { return impl_->description; }

void ContactStore::Add(Contact& contact) {
  Impl::Transaction t(*impl_);
  // On failure the transaction rolls back, but Insert may already have set the contact's version
  // to 1.
  impl_->Insert(contact);
  t.Commit();
}

SaveOutcome ContactStore::Update(const Contact& edited) {
  Impl::Transaction t(*impl_);
  // A miss returns without Commit, so the Transaction's destructor also rolls back the revision
  // bump.
  if (impl_->Overwrite(edited) == 0) return impl_->Missed(edited.id);
  // Re-read inside the transaction, so the caller gets the row as stored, with its new version.
  std::optional<Contact> stored = impl_->Find(edited.id);
  t.Commit();
  return {SaveOutcome::Kind::kSaved, stored.value_or(edited)};
}

SaveOutcome ContactStore::Remove(const Contact& contact) {
  Impl::Transaction t(*impl_);
  // Deletes only the version the caller read.
  QSqlQuery q =
      impl_->Run("DELETE FROM contacts WHERE id = ? AND version = ?",
                 {QVariant::fromValue<qlonglong>(contact.id), QVariant::fromValue<qlonglong>(contact.version)});
  if (q.numRowsAffected() == 0) return impl_->Missed(contact.id);
  // Logged with the transaction's revision, so every store's next Refresh drops this id from its
  // index.
  impl_->Run("INSERT INTO removed (id, revision) VALUES (?, ?)",
             {QVariant::fromValue<qlonglong>(contact.id), QVariant::fromValue<qlonglong>(impl_->Changing())});
  t.Commit();
  return {SaveOutcome::Kind::kSaved, contact};
}

std::optional<Contact> ContactStore::Find(std::int64_t id) { return impl_->Find(id); }

// Matches the SearchText form of the typed text against each index entry in sort order, keeps at
// most limit ids, then loads those rows in one query and restores the index order.
std::vector<Contact> ContactStore::Search(std::string_view text, std::size_t limit) {
  impl_->Refresh();
  const std::string typed = SearchText(text);
  std::vector<std::int64_t> ids;
  for (const Impl::Entry& e : impl_->entries) {
    // With limit 0 nothing is returned, since this check comes before any match.
    if (ids.size() == limit) break;
    // find of an empty string succeeds at position 0, so an empty typed text matches every entry,
    // up to limit.
    if (e.key.find(typed) != std::string::npos) ids.push_back(e.id);
  }
  if (ids.empty()) return {};
  // Ids are numbers of ours, so they go into the statement as they are.
  QString list;
  for (const std::int64_t id : ids) list += (list.isEmpty() ? "" : ",") + QString::number(id);
  // The IN list is built from int64 ids, so its text holds only digits and commas; Contacts runs
  // it unprepared, with no values.
  std::vector<Contact> found = impl_->Contacts("WHERE id IN (" + list + ")", {});
  // The database returns rows in no set order; the comparator ranks each row by its place in ids.
  std::sort(found.begin(), found.end(), [&ids](const Contact& a, const Contact& b) {
    return std::find(ids.begin(), ids.end(), a.id) < std::find(ids.begin(), ids.end(), b.id);
  });
  return found;
}

std::vector<Contact> ContactStore::Group(std::string_view group) {
  // Groups are stored framed by newlines, so searching for "\nname\n" matches whole names only:
  // "会" does not match "会员".
  return impl_->Contacts("WHERE " + impl_->Contains("group_list") + " ORDER BY sort_key, id",
                         {Q("\n" + std::string(Trimmed(group)) + "\n")});
}

std::vector<std::string> ContactStore::Groups() {
  impl_->Reconnect();
  // DISTINCT removes identical lists only; the same group appearing in different lists is
  // deduplicated below.
  QSqlQuery q = impl_->Run("SELECT DISTINCT group_list FROM contacts WHERE group_list <> ''");
  std::vector<std::string> groups;
  while (q.next()) {
    for (std::string& group : Lines(U(q.value(0).toString()))) {
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(std::move(group));
    }
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::vector<Contact> ContactStore::All() { return impl_->Contacts("ORDER BY sort_key, id", {}); }

std::size_t ContactStore::Count() {
  impl_->Reconnect();
  QSqlQuery q = impl_->Run("SELECT count(*) FROM contacts");
  return q.next() ? static_cast<std::size_t>(q.value(0).toLongLong()) : 0;
}

void ContactStore::MarkUsed(std::int64_t id) {
  impl_->Reconnect();
  // The use is no edit: the row's version stays, and so does anyone's edit of it.
  impl_->Run("UPDATE contacts SET used_at = ? WHERE id = ?",
             {QVariant::fromValue<qlonglong>(QDateTime::currentMSecsSinceEpoch()), QVariant::fromValue<qlonglong>(id)});
}

std::vector<Contact> ContactStore::Recent(std::size_t limit) {
  // Contacts never used keep used_at 0 and are left out; equal times put the higher id first.
  return impl_->Contacts("WHERE used_at > 0 ORDER BY used_at DESC, id DESC LIMIT ?",
                         {QVariant::fromValue<qlonglong>(static_cast<qlonglong>(limit))});
}

ImportPlan ContactStore::PlanImport(std::vector<Contact> incoming) {
  // Normalizes each incoming contact by clearing its id and version and trimming its name and
  // address, merges repeats within the batch by name and address, and splits them into fresh
  // contacts and ones matching a stored contact; the book is only read.
  ImportPlan plan;
  // Where each name and address went: into fresh, or (negated, less one) into duplicates.
  std::unordered_map<std::string, long long> seen;
  for (Contact& c : incoming) {
    c.id = 0;
    c.version = 0;
    c.name = Trimmed(c.name);
    c.address = Trimmed(c.address);
    // The NUL between the two keeps "ab"+"c" apart from "a"+"bc".
    const std::string key = c.name + '\0' + c.address;
    if (const auto twin = seen.find(key); twin != seen.end()) {
      // For example, a value of 2 points at fresh[2], -1 at duplicates[0] and -3 at duplicates[2].
      Contact& earlier = twin->second >= 0 ? plan.fresh[static_cast<std::size_t>(twin->second)]
                                           : plan.duplicates[static_cast<std::size_t>(-twin->second - 1)].incoming;
      // A repeat is folded into its first occurrence, whichever list that went to.
      earlier = Merged(earlier, c);
      continue;
    }
    // Only one stored match is taken, even when the book holds several with this name and address.
    std::vector<Contact> stored = impl_->Contacts("WHERE name = ? AND address = ? LIMIT 1", {Q(c.name), Q(c.address)});
    if (stored.empty()) {
      seen.emplace(key, static_cast<long long>(plan.fresh.size()));
      plan.fresh.push_back(std::move(c));
    } else {
      seen.emplace(key, -static_cast<long long>(plan.duplicates.size()) - 1);
      plan.duplicates.push_back({std::move(stored.front()), std::move(c)});
    }
  }
  return plan;
}

ImportCount ContactStore::Import(const ImportPlan& plan, DuplicateChoice choice) {
  ImportCount count;
  Impl::Transaction t(*impl_);
  // Copied by value because Insert writes the id and version into its argument.
  for (Contact c : plan.fresh) {
    impl_->Insert(c);
    ++count.added;
  }
  for (const ImportPlan::Duplicate& d : plan.duplicates) {
    if (choice == DuplicateChoice::kSkip) {
      ++count.skipped;
    } else if (choice == DuplicateChoice::kKeepBoth) {
      Contact c = d.incoming;
      impl_->Insert(c);
      ++count.added;
    } else {
      // Merged onto the stored contact and given its id and version, so Overwrite succeeds only if
      // nobody changed the contact since PlanImport read it.
      Contact merged = Merged(d.stored, d.incoming);
      merged.id = d.stored.id;
      merged.version = d.stored.version;
      if (impl_->Overwrite(merged) == 0) {
        // Throwing leaves the Transaction uncommitted, so every insert above is rolled back too.
        throw Exception(Message("%1 changed during the import; nothing was imported", {d.stored.name}));
      }
      ++count.merged;
    }
  }
  t.Commit();
  return count;
}

std::vector<Sender> ContactStore::Senders() {
  impl_->Reconnect();
  // Ordered by id, so the earliest saved comes first.
  QSqlQuery q = impl_->Run("SELECT id, label, name, address, postcode, is_default FROM senders ORDER BY id");
  std::vector<Sender> senders;
  while (q.next()) {
    senders.push_back({q.value(0).toLongLong(), U(q.value(1).toString()), U(q.value(2).toString()),
                       U(q.value(3).toString()), U(q.value(4).toString()), q.value(5).toInt() != 0});
  }
  return senders;
}

void ContactStore::SaveSender(Sender& s) {
  Impl::Transaction t(*impl_);
  // Clears every flag first, so the unique default index allows this one.
  if (s.isDefault) impl_->Run("UPDATE senders SET is_default = 0");
  const std::initializer_list<QVariant> values = {Q(s.label), Q(s.name), Q(s.address), Q(s.postcode),
                                                  s.isDefault ? 1 : 0};
  // Id 0 means a new sender, inserted and given its id; otherwise the row with that id is updated,
  // and an unknown id changes no row.
  if (s.id == 0) {
    QSqlQuery q =
        impl_->Run(QString("INSERT INTO senders (label, name, address, postcode, is_default) VALUES (?, ?, ?, ?, ?)%1")
                       .arg(impl_->server ? " RETURNING id" : ""),
                   values);
    if (impl_->server) {
      if (!q.next()) impl_->Fail(q.lastError());
      s.id = q.value(0).toLongLong();
    } else {
      s.id = q.lastInsertId().toLongLong();
    }
  } else {
    impl_->Run("UPDATE senders SET label = ?, name = ?, address = ?, postcode = ?, is_default = ? WHERE id = ?",
               {Q(s.label), Q(s.name), Q(s.address), Q(s.postcode), s.isDefault ? 1 : 0,
                QVariant::fromValue<qlonglong>(s.id)});
  }
  // Runs after the write, so saving the only sender, or clearing the default's flag, still leaves
  // one default.
  impl_->KeepADefaultSender();
  t.Commit();
  // Read after the commit: a sender saved without the flag still reports true when it became the
  // default, as the first one saved does.
  s.isDefault = s.isDefault || impl_->DefaultSenderId() == s.id;
}

std::optional<Sender> ContactStore::DefaultSender() {
  // Senders is read fresh from the database on each call.
  for (Sender& s : Senders()) {
    if (s.isDefault) return s;
  }
  return std::nullopt;
}

void ContactStore::RemoveSender(std::int64_t id) {
  Impl::Transaction t(*impl_);
  impl_->Run("DELETE FROM senders WHERE id = ?", {QVariant::fromValue<qlonglong>(id)});
  // In the same transaction, this promotes the lowest remaining id when the removed sender was the
  // default.
  impl_->KeepADefaultSender();
  t.Commit();
}

std::variant<ContactStore, std::string> OpenAddressBook(const std::string& settingsFile) {
  if (!settingsFile.empty()) {
    const ProfileFile file(settingsFile);
    auto server = ReadAddressBookServer(file);
    // A refused [AddressBook] section comes back prefixed with the settings path; when no server
    // is named, or settingsFile is empty, the user's default file is opened.
    if (auto* refused = std::get_if<std::string>(&server)) return settingsFile + ": " + *refused;
    if (auto* named = std::get_if<AddressBookServer>(&server)) return ContactStore::OpenServer(*named);
  }
  return ContactStore::OpenFile(ContactStore::DefaultFile());
}

}  // namespace quillora
