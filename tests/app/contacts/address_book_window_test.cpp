// The address book window on an SQLite book of the test's own: found as one
// types, the recipient filled in, and an edit over someone else's change asked
// about, never written over it unseen.
#include "app/contacts/address_book_window.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <fstream>

#include "app/window_test.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

// The fixture seeds a new SQLite file with three contacts, then shows the window on a separate
// store opened on the same file. Its callbacks record every recipient and sender the window fills
// and every question it asks.
class AddressBookWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    path = folder.path() + "/contacts.sqlite";
    ContactStore store = ContactStore::OpenFile(path);
    for (const auto& [name, address, group] :
         {std::tuple{"张三", "北京市海淀区", "客户"}, std::tuple{"单田芳", "鞍山市铁东区", ""},
          std::tuple{"张思远", "天津市和平区", "客户"}}) {
      Contact c;
      c.name = name;
      c.address = address;
      c.postcode = "100080";
      // 单田芳 is given an empty group, so the check on its first character leaves that contact in no
      // group and out of the 客户 filter used later.
      if (*group) c.groups = {group};
      store.Add(c);
    }
    AddressBookUse use;
    // Recipients and senders are recorded by name, so the tests compare plain strings rather than
    // whole contacts.
    use.fillRecipient = [this](const Contact& c) { recipients.push_back(c.name); };
    use.fillSender = [this](const Sender& s) { sendersFilled.push_back(s.name); };
    // The answer is read each time a question is asked, so a test sets `answer` just before the
    // step that asks.
    use.ask = [this](const QString& question, const QStringList&) {
      questions.push_back(question);
      return answer;
    };
    window =
        std::make_unique<AddressBookWindow>(ContactStore::OpenFile(path, std::chrono::milliseconds(200)), use, nullptr);
    window->show();
  }
  // Reads column 0 of each row in display order, so the checks see both which contacts are shown
  // and how they are ordered.
  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (int row = 0; row < window->Table->rowCount(); ++row) names.push_back(window->Table->item(row, 0)->text());
    return names;
  }

  TempFolder folder;
  std::string path;
  std::unique_ptr<AddressBookWindow> window;
  std::vector<std::string> recipients;
  std::vector<std::string> sendersFilled;
  std::vector<QString> questions;
  int answer = 1;
};

QString U(const char* text) { return QString::fromUtf8(text); }

TEST_F(AddressBookWindowTest, FindsAsTypedAndFillsTheRecipient) {
  // The order differs from the order of insertion (张三 was added first), so the table sorts the
  // contacts itself.
  EXPECT_EQ(Names(), (std::vector<QString>{U("单田芳"), U("张三"), U("张思远")}));
  const struct {
    const char* typed;
    std::vector<QString> names;
  } cases[] = {{"zs", {U("张三"), U("张思远")}}, {"stf", {U("单田芳")}}, {"天津", {U("张思远")}}, {"q", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The table is checked straight after setText, so filtering has to follow each change of text
    // without delay.
    window->SearchEdit->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(Names(), c.names);
  }
  window->SearchEdit->clear();
  // The group filter and the search combine: "zsy" typed one key at a time narrows the two 客户
  // contacts to one.
  window->GroupBox->setCurrentText(U("客户"));
  EXPECT_EQ(Names(), (std::vector<QString>{U("张三"), U("张思远")}));
  QTest::keyClicks(window->SearchEdit, "zsy");
  EXPECT_EQ(Names(), std::vector<QString>{U("张思远")});

  // The button fills the recipient from the one row left shown and records that contact among the
  // recent ones, checked through a fresh store.
  QTest::mouseClick(window->BtnRecipient, Qt::LeftButton);
  EXPECT_EQ(recipients, std::vector<std::string>{"张思远"});
  // Now among the recent recipients.
  EXPECT_EQ(ContactStore::OpenFile(path).Recent().front().name, "张思远");
}

TEST_F(AddressBookWindowTest, AsksBeforeWritingOverAnotherOnesChange) {
  // This is the first shown row, 单田芳, read before the other store changes it, so its version is
  // now stale.
  Contact mine = window->shown().front();
  ContactStore theirs = ContactStore::OpenFile(path);
  Contact changed = mine;
  changed.address = "北京市东城区";
  // The other store saves first, so the window's save of `mine` meets a change it has not seen.
  ASSERT_EQ(theirs.Update(changed).kind, SaveOutcome::Kind::kSaved);

  mine.address = "上海市";
  answer = 1;  // keep theirs
  // With answer 1 the other change is kept, nothing is written, and the one question quotes both
  // addresses.
  EXPECT_EQ(window->Save(mine), AddressBookWindow::Saving::kGivenUp);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(U("北京市东城区"))) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains(U("上海市")));
  EXPECT_EQ(theirs.Find(mine.id)->address, "北京市东城区");

  Contact again = mine;
  // With answer 0, a save of the same edit goes through and 上海市 replaces the other store's
  // address.
  again.version = 1;
  answer = 0;  // mine over theirs, now seen
  EXPECT_EQ(window->Save(again), AddressBookWindow::Saving::kDone);
  EXPECT_EQ(theirs.Find(mine.id)->address, "上海市");
}

TEST_F(AddressBookWindowTest, KeepsTheEditWhileTheBookIsLockedAndSaysWhy) {
  Contact edit = window->shown().front();
  edit.address = "上海市";
  const Contact kept = edit;
  {
    // Another program writing to the book all the while.
    const QString name = "locker";
    {
      // A named connection keeps this lock apart from the default connection. BEGIN IMMEDIATE
      // holds the write lock until close.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(QString::fromStdString(path));
      ASSERT_TRUE(db.open());
      ASSERT_TRUE(QSqlQuery(db).exec("BEGIN IMMEDIATE"));
      MessageLog log;
      // While the lock is held the save returns kAgain, shows one box about the book being used by
      // another program, and leaves the edit untouched.
      EXPECT_EQ(window->Save(edit), AddressBookWindow::Saving::kAgain);
      ASSERT_EQ(log.boxes.size(), 1u);
      EXPECT_TRUE(log.boxes[0].text.contains(U("正被其他程序使用"))) << log.boxes[0].text.toStdString();
      EXPECT_TRUE(log.boxes[0].text.contains(U("您的修改还在")));
      EXPECT_EQ(edit, kept);
      // The handle is closed and goes out of scope before removeDatabase, as Qt requires for a
      // connection that is still in use.
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  // Once the lock is gone the same edit saves without change.
  EXPECT_EQ(window->Save(edit), AddressBookWindow::Saving::kDone);
  EXPECT_EQ(ContactStore::OpenFile(path).Find(edit.id)->address, "上海市");
}

// An import that brings one already in the book asks whether to merge it.
TEST_F(AddressBookWindowTest, AsksAboutDuplicatesOnImport) {
  const std::string list = folder.path() + "/office.csv";
  // The CSV has one row matching 张三 by name and address and one new contact, 李雷.
  std::ofstream(list) << "姓名,地址,电话\n张三,北京市海淀区,138\n李雷,上海市黄浦区,139\n";
  answer = 3;  // the import called off: nothing changes
  window->Import(QString::fromStdString(list));
  ASSERT_EQ(questions.size(), 1u);
  // The question counts the duplicates and names the first one.
  EXPECT_EQ(questions[0], U("1 个联系人的姓名和地址与通讯录中的相同（如 张三）。"));
  EXPECT_EQ(ContactStore::OpenFile(path).Count(), 3u);

  answer = 0;  // merged
  window->Import(QString::fromStdString(list));
  // The second import adds 李雷 and merges the 张三 row, which brings in the phone 138.
  EXPECT_EQ(window->Note->text(), U("已导入：新增 1，合并 1，跳过 0"));
  EXPECT_EQ(Names(), (std::vector<QString>{U("单田芳"), U("李雷"), U("张三"), U("张思远")}));
  EXPECT_EQ(ContactStore::OpenFile(path).Search("张三").front().phones, std::vector<std::string>{"138"});
}

std::vector<QString> Items(const QListWidget& list) {
  std::vector<QString> items;
  for (int row = 0; row < list.count(); ++row) items.push_back(list.item(row)->text());
  return items;
}

// Departments added, one made the default, one deleted; the one chosen in
// the book's window fills the sender's fields.
TEST_F(AddressBookWindowTest, KeepsTheSendersAndFillsTheSender) {
  // The sender button stays disabled while the book holds no senders.
  EXPECT_FALSE(window->BtnSender->isEnabled());
  ContactStore store = ContactStore::OpenFile(path);
  {
    // The dialog reuses the fixture's `questions` and `answer`, so its delete confirmation is
    // recorded like the window's questions.
    SendersDialog dialog(
        store,
        [this](const QString& question, const QStringList&) {
          questions.push_back(question);
          return answer;
        },
        window.get());
    dialog.Save({0, "办公室", "某公司办公室", "北京市东城区", "100010", false});
    dialog.Save({0, "销售部", "某公司销售部", "上海市浦东新区", "200120", false});
    // The first sender saved shows as 默认 even though none was saved with the last field set.
    EXPECT_EQ(Items(*dialog.List), (std::vector<QString>{U("办公室：某公司办公室，北京市东城区 100010（默认）"),
                                                         U("销售部：某公司销售部，上海市浦东新区 200120")}));
    // The current row follows the last sender saved.
    EXPECT_EQ(dialog.List->currentRow(), 1);
    dialog.MakeChosenDefault();
    EXPECT_EQ(Items(*dialog.List)[1], U("销售部：某公司销售部，上海市浦东新区 200120（默认）"));
    dialog.Save({0, "财务部", "某公司财务部", "北京市东城区", "100010", false});
    answer = 1;  // not deleted after all
    // The just-saved 财务部 is the chosen one; answer 1 keeps it and answer 0 deletes it.
    dialog.RemoveChosen();
    EXPECT_EQ(dialog.senders().size(), 3u);
    answer = 0;
    dialog.RemoveChosen();
    EXPECT_EQ(dialog.senders().size(), 2u);
    EXPECT_EQ(questions.back(), U("删除发信人 财务部 吗？"));
  }
  // The senders were written through the dialog's store, so the window reloads its list before its
  // button becomes usable.
  window->FillSenders();
  ASSERT_TRUE(window->BtnSender->isEnabled());
  EXPECT_EQ(window->SenderBox->currentText(), U("销售部（默认）"));
  window->SenderBox->setCurrentIndex(0);
  QTest::mouseClick(window->BtnSender, Qt::LeftButton);
  // Index 0 is 办公室, and filling records that sender's name, 某公司办公室, rather than its label.
  EXPECT_EQ(sendersFilled, std::vector<std::string>{"某公司办公室"});
  EXPECT_EQ(store.DefaultSender()->label, "销售部");
}

}  // namespace
}  // namespace quillora::test
