// The address book window on an SQLite book of the test's own: found as one
// types, the recipient filled in, and an edit over someone else's change asked
// about, never written over it unseen.
#include "app/contacts/address_book_window.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "app/window_test.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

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
      if (*group) c.groups = {group};
      store.Add(c);
    }
    AddressBookUse use;
    use.fillRecipient = [this](const Contact& c) { recipients.push_back(c.name); };
    use.ask = [this](const QString& question, const QStringList&) {
      questions.push_back(question);
      return answer;
    };
    window =
        std::make_unique<AddressBookWindow>(ContactStore::OpenFile(path, std::chrono::milliseconds(200)), use, nullptr);
    window->show();
  }
  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (int row = 0; row < window->Table->rowCount(); ++row) names.push_back(window->Table->item(row, 0)->text());
    return names;
  }

  TempFolder folder;
  std::string path;
  std::unique_ptr<AddressBookWindow> window;
  std::vector<std::string> recipients;
  std::vector<QString> questions;
  int answer = 1;
};

QString U(const char* text) { return QString::fromUtf8(text); }

TEST_F(AddressBookWindowTest, FindsAsTypedAndFillsTheRecipient) {
  EXPECT_EQ(Names(), (std::vector<QString>{U("单田芳"), U("张三"), U("张思远")}));
  const struct {
    const char* typed;
    std::vector<QString> names;
  } cases[] = {{"zs", {U("张三"), U("张思远")}}, {"stf", {U("单田芳")}}, {"天津", {U("张思远")}}, {"q", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    window->SearchEdit->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(Names(), c.names);
  }
  window->SearchEdit->clear();
  window->GroupBox->setCurrentText(U("客户"));
  EXPECT_EQ(Names(), (std::vector<QString>{U("张三"), U("张思远")}));
  QTest::keyClicks(window->SearchEdit, "zsy");
  EXPECT_EQ(Names(), std::vector<QString>{U("张思远")});

  QTest::mouseClick(window->BtnRecipient, Qt::LeftButton);
  EXPECT_EQ(recipients, std::vector<std::string>{"张思远"});
  // Now among the recent recipients.
  EXPECT_EQ(ContactStore::OpenFile(path).Recent().front().name, "张思远");
}

TEST_F(AddressBookWindowTest, AsksBeforeWritingOverAnotherOnesChange) {
  Contact mine = window->shown().front();
  ContactStore theirs = ContactStore::OpenFile(path);
  Contact changed = mine;
  changed.address = "北京市东城区";
  ASSERT_EQ(theirs.Update(changed).kind, SaveOutcome::Kind::kSaved);

  mine.address = "上海市";
  answer = 1;  // keep theirs
  EXPECT_EQ(window->Save(mine), AddressBookWindow::Saving::kGivenUp);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(U("北京市东城区"))) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains(U("上海市")));
  EXPECT_EQ(theirs.Find(mine.id)->address, "北京市东城区");

  Contact again = mine;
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
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(QString::fromStdString(path));
      ASSERT_TRUE(db.open());
      ASSERT_TRUE(QSqlQuery(db).exec("BEGIN IMMEDIATE"));
      MessageLog log;
      EXPECT_EQ(window->Save(edit), AddressBookWindow::Saving::kAgain);
      ASSERT_EQ(log.boxes.size(), 1u);
      EXPECT_TRUE(log.boxes[0].text.contains(U("正被其他程序使用"))) << log.boxes[0].text.toStdString();
      EXPECT_TRUE(log.boxes[0].text.contains(U("您的修改还在")));
      EXPECT_EQ(edit, kept);
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  EXPECT_EQ(window->Save(edit), AddressBookWindow::Saving::kDone);
  EXPECT_EQ(ContactStore::OpenFile(path).Find(edit.id)->address, "上海市");
}

}  // namespace
}  // namespace quillora::test
