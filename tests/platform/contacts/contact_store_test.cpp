/*
 * Every ContactStore test runs twice, once on an SQLite file and once on a private PostgreSQL
 * cluster, both reached through the Backend interface. SetUp makes a fresh book before each test.
 * Open gives a store, and each further call stands for another program on the same book. Raw gives
 * the test a connection of its own, used to build old schemas or to take a lock. Interrupt and
 * Resume put the book out of reach and back. The tests cover editing, pinyin search, version
 * conflicts, unavailability, migration, atomic imports and senders.
 */
#include "platform/contacts/contact_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "support/private_postgres.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;

// One kind of database, its books made fresh for each test.
class Backend {
 public:
  // Backends are owned through unique_ptr<Backend>, so the destructor must be virtual.
  virtual ~Backend() = default;
  // SetUp calls this before any Open or Raw in a test.
  virtual void NewBook() = 0;
  virtual ContactStore Open() = 0;
  // A connection of the test's own to the book, beside the store's.
  virtual QSqlDatabase Raw() = 0;
  // The book out of reach, and back.
  virtual void Interrupt() = 0;
  // Called only after Interrupt, to undo it.
  virtual void Resume() = 0;
  // Chooses the error wording the tests expect and the id column type used to build an old schema.
  virtual bool server() const = 0;
};

// Registers a Qt SQL connection under a fresh UUID, so several can exist at once, and removes it
// on destruction.
class Connection {
 public:
  explicit Connection(const QString& driver) : name_(QUuid::createUuid().toString()) {
    QSqlDatabase::addDatabase(driver, name_);
  }
  ~Connection() {
    { QSqlDatabase::database(name_, false).close(); }
    QSqlDatabase::removeDatabase(name_);
  }
  // Passing false returns the handle without opening it.
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

 private:
  QString name_;
};

class SqliteBackend : public Backend {
 public:
  // A new temporary folder means each test's book file does not exist yet.
  void NewBook() override {
    folder_ = std::make_unique<TempFolder>();
    raw_.reset();
  }
  std::string file() const { return folder_->path() + "/share/quillora/contacts.sqlite"; }
  // The 200 ms passed here bounds how long a write waits for another program's lock before the
  // store reports it cannot save.
  ContactStore Open() override { return ContactStore::OpenFile(file(), 200ms); }
  QSqlDatabase Raw() override {
    if (!raw_) {
      // Raw may run before any store has created the book, as in the migration test, so the parent
      // folders are made first.
      std::filesystem::create_directories(std::filesystem::path(file()).parent_path());
      raw_ = std::make_unique<Connection>("QSQLITE");
      raw_->db().setDatabaseName(QString::fromStdString(file()));
      EXPECT_TRUE(raw_->db().open());
    }
    return raw_->db();
  }
  // Another program writing: its lock outlasts the store's wait.
  void Interrupt() override { ASSERT_TRUE(QSqlQuery(Raw()).exec("BEGIN IMMEDIATE")); }
  // ROLLBACK ends the transaction that BEGIN IMMEDIATE opened and releases its write lock.
  void Resume() override { ASSERT_TRUE(QSqlQuery(Raw()).exec("ROLLBACK")); }
  bool server() const override { return false; }

 private:
  std::unique_ptr<TempFolder> folder_;
  std::unique_ptr<Connection> raw_;
};

class PostgresBackend : public Backend {
 public:
  // The cluster is made once but started for every test, since an earlier Interrupt may have left
  // it stopped.
  void NewBook() override {
    if (!cluster_) cluster_ = std::make_unique<test::PrivatePostgres>();
    cluster_->Start();
    database_ = cluster_->CreateDatabase();
    raw_.reset();
  }
  // Same host, port, database and user as Raw, with an empty password.
  AddressBookServer server_() const { return {"127.0.0.1", cluster_->port(), database_, cluster_->user(), ""}; }
  ContactStore Open() override { return ContactStore::OpenServer(server_()); }
  QSqlDatabase Raw() override {
    if (!raw_) {
      raw_ = std::make_unique<Connection>("QPSQL");
      QSqlDatabase db = raw_->db();
      db.setHostName("127.0.0.1");
      db.setPort(cluster_->port());
      db.setDatabaseName(QString::fromStdString(database_));
      db.setUserName("quillora");
      EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    return raw_->db();
  }
  void Interrupt() override {
    // The raw connection is dropped before the server stops, and Raw makes a new one on its next
    // call.
    raw_.reset();
    cluster_->Stop();
  }
  // Starts the same cluster again, so the database and its rows are still there for the store to
  // reconnect to.
  void Resume() override { cluster_->Start(); }
  bool server() const override { return true; }

 private:
  // One cluster for all the tests: a fresh database each.
  static inline std::unique_ptr<test::PrivatePostgres> cluster_;
  std::string database_;
  std::unique_ptr<Connection> raw_;
};

Contact Person(std::string name, std::string address, std::string postcode) {
  Contact c;
  c.name = std::move(name);
  c.address = std::move(address);
  c.postcode = std::move(postcode);
  return c;
}

// Keeps the store's order, so the tests can check how results are sorted.
std::vector<std::string> Names(const std::vector<Contact>& contacts) {
  std::vector<std::string> names;
  for (const Contact& c : contacts) names.push_back(c.name);
  return names;
}

// The parameter names the backend, as given in INSTANTIATE_TEST_SUITE_P below.
class ContactStoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "SQLite") {
      backend_ = std::make_unique<SqliteBackend>();
    } else {
      // GTEST_SKIP in SetUp skips the test body as well.
      if (!test::PrivatePostgres::Installed()) GTEST_SKIP() << "PostgreSQL is not installed";
      backend_ = std::make_unique<PostgresBackend>();
    }
    backend_->NewBook();
  }
  Backend& backend() { return *backend_; }

  // Three people: one with a character of several readings, one in groups.
  std::vector<Contact> Fill(ContactStore& store) {
    Contact zhang = Person("张三", "北京市海淀区中关村大街27号", "100080");
    zhang.phones = {"138 0013 8000"};
    zhang.groups = {"客户", "会员"};
    Contact shan = Person("单田芳", "辽宁省鞍山市铁东区", "114001");
    shan.organisation = "鞍山曲艺团";
    shan.note = "评书";
    Contact zeng = Person("曾国藩", "湖南省长沙市天心区", "410000");
    zeng.groups = {"客户"};
    std::vector<Contact> contacts = {zhang, shan, zeng};
    // Add writes the new id and version into each contact, so the returned copies match what is
    // stored.
    for (Contact& c : contacts) store.Add(c);
    return contacts;
  }

 private:
  std::unique_ptr<Backend> backend_;
};

TEST_P(ContactStoreTest, AddsEditsAndDeletes) {
  ContactStore store = backend().Open();
  EXPECT_EQ(store.schema(), ContactStore::CurrentSchema());
  Contact c = Person("张三", "北京市", "100080");
  c.phones = {"1", "2"};
  c.word = NameWord::kQinQi;
  store.Add(c);
  // Add wrote the id and version 1 back into c.
  ASSERT_GT(c.id, 0);
  EXPECT_EQ(c.version, 1);
  EXPECT_EQ(store.Find(c.id), c);

  c.address = "北京市海淀区";
  c.word = NameWord::kNone;
  // c still holds version 1, the stored one, so the update is accepted and the stored copy gets
  // version 2.
  const SaveOutcome saved = store.Update(c);
  ASSERT_EQ(saved.kind, SaveOutcome::Kind::kSaved);
  EXPECT_EQ(saved.stored.version, 2);
  // c keeps version 1, so it is compared with the stored copy by content only.
  EXPECT_TRUE(saved.stored.SameContent(c));
  // Another program's view: the same, stored.
  EXPECT_EQ(backend().Open().Find(c.id), saved.stored);

  // Remove takes the current version 2; a stale one would be a conflict, as the conflict test
  // shows.
  EXPECT_EQ(store.Remove(saved.stored).kind, SaveOutcome::Kind::kSaved);
  EXPECT_EQ(store.Find(c.id), std::nullopt);
  EXPECT_EQ(store.Count(), 0u);
}

TEST_P(ContactStoreTest, FindsAsTypedByEveryFieldAndPinyin) {
  ContactStore store = backend().Open();
  Fill(store);
  const struct {
    const char* typed;
    std::vector<std::string> names;  // in the order of their usual pinyin
  } cases[] = {
      {"zs", {"张三"}},
      {"ZhangSan", {"张三"}},
      {" zhang ", {"张三"}},
      {"dtf", {"单田芳"}},  // 单 as dan
      {"stf", {"单田芳"}},  // and as shan
      {"zgf", {"曾国藩"}},  // 曾 as zeng
      {"cgf", {"曾国藩"}},  // and as ceng
      {"海淀", {"张三"}},
      {"114001", {"单田芳"}},
      {"0013", {"张三"}},
      {"曲艺", {"单田芳"}},
      {"评书", {"单田芳"}},
      {"客户", {"曾国藩", "张三"}},
      {"省", {"曾国藩", "单田芳"}},
      {"", {"曾国藩", "单田芳", "张三"}},
      {"nobody", {}},
      {"%", {}},
      {"_", {}},
  };
  // "%" and "_" find nobody, so they are matched as plain characters and not as SQL LIKE
  // wildcards.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Names(store.Search(c.typed)), c.names);
  }
  // The second argument limits the count: the first two, in the same order.
  EXPECT_EQ(Names(store.Search("", 2)), (std::vector<std::string>{"曾国藩", "单田芳"}));
  // Group names come once each, in sorted order, even though two contacts share "客户".
  EXPECT_EQ(store.Groups(), (std::vector<std::string>{"会员", "客户"}));
  EXPECT_EQ(Names(store.Group("会员")), std::vector<std::string>{"张三"});
  // Group needs the whole name: "客" finds no one in "客户".
  EXPECT_EQ(Names(store.Group("客")), std::vector<std::string>{});
}

// Two stores on one book stand for two programs editing the same contact.
TEST_P(ContactStoreTest, RefusesAChangeOverAnotherOnesChange) {
  ContactStore mine = backend().Open();
  ContactStore theirs = backend().Open();
  Contact c = Person("张三", "北京市", "100080");
  mine.Add(c);

  Contact their = *theirs.Find(c.id);
  their.postcode = "100081";
  ASSERT_EQ(theirs.Update(their).kind, SaveOutcome::Kind::kSaved);

  Contact my = c;
  my.address = "上海市";
  // my still carries version 1 while the stored copy is now 2, so Update refuses and returns the
  // stored copy with their postcode.
  const SaveOutcome conflict = mine.Update(my);
  ASSERT_EQ(conflict.kind, SaveOutcome::Kind::kConflict);
  EXPECT_EQ(conflict.stored.postcode, "100081");
  EXPECT_EQ(conflict.stored.address, "北京市");
  // Remove checks the version too and deletes nothing.
  EXPECT_EQ(mine.Remove(my).kind, SaveOutcome::Kind::kConflict);
  EXPECT_EQ(mine.Find(c.id)->postcode, "100081");

  // Asked, the user keeps their own over the newer version.
  my.version = conflict.stored.version;
  // With the stored version as its own, the update goes through and puts back the postcode 100080
  // over theirs.
  ASSERT_EQ(mine.Update(my).kind, SaveOutcome::Kind::kSaved);

  ASSERT_EQ(theirs.Remove(*theirs.Find(c.id)).kind, SaveOutcome::Kind::kSaved);
  // Once the other program has deleted the contact, Update reports kDeleted rather than a
  // conflict.
  EXPECT_EQ(mine.Update(my).kind, SaveOutcome::Kind::kDeleted);
}

TEST_P(ContactStoreTest, KeepsTheEditWhenTheBookIsOutOfReach) {
  ContactStore store = backend().Open();
  Contact c = Person("张三", "北京市", "100080");
  store.Add(c);
  Contact edit = c;
  edit.address = "北京市海淀区";
  const Contact kept = edit;

  // On SQLite another connection now holds the write lock; on PostgreSQL the server is stopped.
  backend().Interrupt();
  try {
    store.Update(edit);
    ADD_FAILURE() << "saved while out of reach";
  } catch (const StoreUnavailable& e) {
    const std::string message = e.what();
    EXPECT_NE(
        message.find(backend().server() ? "cannot reach the address book server" : "is in use by another program"),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("nothing was changed"), std::string::npos) << message;
  }
  // The failed save leaves the caller's edit untouched, so it can be saved again later.
  EXPECT_EQ(edit, kept);
  backend().Resume();

  // The same store saves after Resume without being reopened, since edit still has the stored
  // version 1.
  const SaveOutcome again = store.Update(edit);
  ASSERT_EQ(again.kind, SaveOutcome::Kind::kSaved);
  EXPECT_EQ(store.Find(c.id)->address, "北京市海淀区");
}

// Builds a schema 1 book by hand through the raw connection before any store opens it, so that
// Open has to migrate it.
TEST_P(ContactStoreTest, MigratesABookOfTheFirstSchema) {
  {
    QSqlQuery q(backend().Raw());
    const QString id = backend().server() ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const QString& sql : {
             QString("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
             QString("CREATE TABLE contacts (id %1, version BIGINT NOT NULL, name TEXT NOT NULL, address TEXT NOT "
                     "NULL, postcode TEXT NOT NULL, phones TEXT NOT NULL, word TEXT NOT NULL, organisation TEXT NOT "
                     "NULL, group_list TEXT NOT NULL, note TEXT NOT NULL, search TEXT NOT NULL, sort_key TEXT NOT "
                     "NULL)")
                 .arg(id),
             QString("CREATE TABLE senders (id %1, label TEXT NOT NULL, name TEXT NOT NULL, address TEXT NOT NULL, "
                     "postcode TEXT NOT NULL, is_default INTEGER NOT NULL)")
                 .arg(id),
             QString("INSERT INTO meta VALUES ('schema', '1')"),
             QString("INSERT INTO contacts (version, name, address, postcode, phones, word, organisation, "
                     "group_list, note, search, sort_key) VALUES (3, '李四', '上海市', '200120', '', '启', '', '', "
                     "'', '李四\nlisi\nls\n', 'lisi')"),
             // Two defaults, which a book of this schema did not prevent.
             QString("INSERT INTO senders (label, name, address, postcode, is_default) VALUES ('甲', '甲部', '北京市', "
                     "'100000', 1), ('乙', '乙部', '北京市', '100000', 1)"),
         }) {
      ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
  }
  // Opening migrates the book, keeping the row's version 3 and reading the word '启' as kQi.
  ContactStore store = backend().Open();
  EXPECT_EQ(store.schema(), ContactStore::CurrentSchema());
  const std::vector<Contact> found = store.Search("ls");
  ASSERT_EQ(Names(found), std::vector<std::string>{"李四"});
  EXPECT_EQ(found[0].version, 3);
  EXPECT_EQ(found[0].word, NameWord::kQi);
  store.MarkUsed(found[0].id);
  EXPECT_EQ(Names(store.Recent()), std::vector<std::string>{"李四"});
  const std::vector<Sender> senders = store.Senders();
  // Both senders stay, but only the first keeps its default mark.
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_TRUE(senders[0].isDefault);
  EXPECT_FALSE(senders[1].isDefault);

  // A book a newer program made is left alone.
  ASSERT_TRUE(QSqlQuery(backend().Raw()).exec("UPDATE meta SET value = '99' WHERE name = 'schema'"));
  // A schema number above CurrentSchema makes Open throw, with both numbers in the message.
  try {
    backend().Open();
    ADD_FAILURE() << "opened a newer schema";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("has schema 99, newer than this program's " +
                                         std::to_string(ContactStore::CurrentSchema())),
              std::string::npos)
        << e.what();
  }
}

TEST_P(ContactStoreTest, ImportsAllOrNothingAndMergesDuplicates) {
  ContactStore store = backend().Open();
  Contact stored = Person("张三", "北京市", "");
  stored.phones = {"1"};
  store.Add(stored);

  // The leading space and the empty postcode of the stored row still count this as a duplicate of
  // it.
  Contact again = Person(" 张三", "北京市", "100080");
  again.phones = {"2"};
  Contact twice = Person("李四", "上海市", "200120");
  Contact twiceMore = twice;
  twiceMore.groups = {"客户"};
  // twice and twiceMore are one person, so the plan keeps one fresh entry with the group of the
  // later copy.
  ImportPlan plan = store.PlanImport({again, twice, twiceMore});
  ASSERT_EQ(plan.duplicates.size(), 1u);
  EXPECT_EQ(plan.duplicates[0].stored, stored);
  ASSERT_EQ(Names(plan.fresh), std::vector<std::string>{"李四"});
  EXPECT_EQ(plan.fresh[0].groups, std::vector<std::string>{"客户"});

  // Changed meanwhile: the merge would overwrite it, so nothing is imported.
  Contact changed = stored;
  changed.note = "新";
  ASSERT_EQ(backend().Open().Update(changed).kind, SaveOutcome::Kind::kSaved);
  // The stored contact has changed since the plan was made, so the import throws and adds nothing,
  // not even the fresh 李四.
  EXPECT_THROW(store.Import(plan, DuplicateChoice::kMerge), Exception);
  EXPECT_EQ(store.Count(), 1u);

  // A new plan holds the current version, so the merge can go through.
  plan = store.PlanImport({again, twice, twiceMore});
  const ImportCount count = store.Import(plan, DuplicateChoice::kMerge);
  EXPECT_EQ(count.added, 1u);
  EXPECT_EQ(count.merged, 1u);
  const Contact merged = *store.Find(stored.id);
  // The merge fills the empty postcode, joins both lists of phones and keeps the note changed
  // meanwhile.
  EXPECT_EQ(merged.postcode, "100080");
  EXPECT_EQ(merged.phones, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(merged.note, "新");

  EXPECT_EQ(store.Import(store.PlanImport({again}), DuplicateChoice::kSkip).skipped, 1u);
  // kKeepBoth adds a second 张三, bringing the count to three with 李四.
  EXPECT_EQ(store.Import(store.PlanImport({again}), DuplicateChoice::kKeepBoth).added, 1u);
  EXPECT_EQ(store.Count(), 3u);
}

TEST_P(ContactStoreTest, KeepsTheBookWholeWhenAnImportIsKilled) {
  std::vector<Contact> many;
  for (int i = 0; i < 20000; ++i) many.push_back(Person("人" + std::to_string(i), "地址", "100000"));
  { backend().Open(); }
  const pid_t child = ::fork();
  if (child == 0) {
    ContactStore store = backend().Open();
    // _exit ends the child without running atexit handlers or static destructors shared with the
    // parent.
    store.Import(store.PlanImport(many), DuplicateChoice::kMerge);
    ::_exit(0);
  }
  ::usleep(300000);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Any count other than 0 or 20000 would mean the killed import left part of its rows behind.
  const std::size_t count = backend().Open().Count();
  EXPECT_TRUE(count == 0 || count == many.size()) << count;
}

TEST_P(ContactStoreTest, KeepsSendersWithOneDefault) {
  ContactStore store = backend().Open();
  EXPECT_EQ(store.DefaultSender(), std::nullopt);
  // The first is the default, asked or not.
  Sender office{0, "办公室", "某公司办公室", "北京市", "100000", false};
  Sender sales{0, "销售部", "某公司销售部", "上海市", "200000", false};
  store.SaveSender(office);
  // SaveSender writes the id and the default mark back into the sender it is given.
  EXPECT_TRUE(office.isDefault);
  store.SaveSender(sales);
  EXPECT_FALSE(sales.isDefault);
  EXPECT_EQ(store.DefaultSender(), office);

  sales.isDefault = true;
  // Making sales the default clears the mark on office, as the list below shows.
  store.SaveSender(sales);
  office.isDefault = false;
  EXPECT_EQ(store.Senders(), (std::vector<Sender>{office, sales}));
  // Another program sees the same.
  EXPECT_EQ(backend().Open().DefaultSender(), sales);

  sales.address = "上海市浦东新区";
  store.SaveSender(sales);
  EXPECT_EQ(store.DefaultSender(), sales);
  // The default gone, the one left takes its place.
  store.RemoveSender(sales.id);
  // office is now the only sender, so it becomes the default again.
  office.isDefault = true;
  EXPECT_EQ(store.Senders(), std::vector<Sender>{office});
  store.RemoveSender(office.id);
  EXPECT_TRUE(store.Senders().empty());
}

// The name generator turns each parameter into the test name suffix, "SQLite" or "PostgreSQL".
INSTANTIATE_TEST_SUITE_P(Databases, ContactStoreTest, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// Sets a variable for as long as it lives.
class Environment {
 public:
  // The earlier value is saved so that the destructor can put it back, or remove the variable if
  // there was none.
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    ::setenv(name, value, 1);
  }
  ~Environment() {
    if (was_) {
      ::setenv(name_, was_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; here every name is a string
  // literal.
  const char* name_;
  std::optional<std::string> was_;
};

TEST(ContactStoreFile, LiesUnderTheDataHome) {
  {
    const Environment data("XDG_DATA_HOME", "/srv/data");
    // An absolute XDG_DATA_HOME is used as the data home.
    EXPECT_EQ(ContactStore::DefaultFile(), "/srv/data/quillora/contacts.sqlite");
  }
  const Environment data("XDG_DATA_HOME", "relative");
  const Environment home("HOME", "/home/someone");
  // A relative XDG_DATA_HOME is ignored and the file falls back to HOME/.local/share.
  EXPECT_EQ(ContactStore::DefaultFile(), "/home/someone/.local/share/quillora/contacts.sqlite");
}

}  // namespace
}  // namespace quillora
