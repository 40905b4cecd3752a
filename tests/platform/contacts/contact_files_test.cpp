/*
 * Each test writes a contact file into a temporary folder and reads it back with ReadContactsFile,
 * which returns either the contacts or an error message in a variant. The spreadsheet test builds
 * both archive kinds from the same rows and checks how each header maps onto a Contact field. The
 * round-trip test passes one contact through WriteContactsFile as CSV and as vCard. The last test
 * checks that an oversized file is refused with a fixed message.
 */
#include "platform/contacts/contact_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"
#include "support/zip_archive.h"

namespace quillora {
namespace {

TEST(ContactFiles, ReadsEveryColumnOfASpreadsheet) {
  const std::vector<std::vector<std::string>> rows = {
      {"姓名", "地址", "邮编", "电话", "称谓", "单位", "分组", "备注"},
      {"张三", "北京市海淀区", "100080", "138;010-1", "先生收", "某公司", "客户;会员", "老朋友"},
      // A row that ends early: its last cells are empty.
      {"李四", "上海市", "200120"},
  };
  const TempFolder folder;
  // The same rows become an xlsx and an ods archive, and both must give the same contacts.
  for (const auto& [name, parts] : {std::pair{"book.xlsx", test::Xlsx(rows)}, std::pair{"book.ods", test::Ods(rows)}}) {
    SCOPED_TRACE(name);
    const std::string path = folder.path() + "/" + name;
    test::WriteZip(path, parts);
    auto read = ReadContactsFile(path);
    ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(read)) << std::get<std::string>(read);
    const auto& contacts = std::get<std::vector<Contact>>(read);
    // The header row names the columns and is not a contact, so three rows give two contacts.
    ASSERT_EQ(contacts.size(), 2u);
    // A semicolon inside a cell separates values, so "138;010-1" gives two phones and "客户;会员" two
    // groups.
    EXPECT_EQ(contacts[0].phones, (std::vector<std::string>{"138", "010-1"}));
    EXPECT_EQ(contacts[0].word, NameWord::kXianShengShou);
    EXPECT_EQ(contacts[0].organisation, "某公司");
    EXPECT_EQ(contacts[0].groups, (std::vector<std::string>{"客户", "会员"}));
    EXPECT_EQ(contacts[0].note, "老朋友");
    EXPECT_EQ(contacts[1].postcode, "200120");
    // The second row has no title cell at all, and it still reads as kShou rather than kNone.
    EXPECT_EQ(contacts[1].word, NameWord::kShou);
  }
  test::WriteZip(folder.path() + "/odd.xlsx", test::Xlsx({{"姓名", "传真"}, {"张三", "1"}}));
  auto refused = ReadContactsFile(folder.path() + "/odd.xlsx");
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  // A header that names no field refuses the whole file, and the message places the cell as file,
  // sheet and cell.
  EXPECT_NE(std::get<std::string>(refused).find("odd.xlsx:Sheet1:B1: '传真' names no field"), std::string::npos)
      << std::get<std::string>(refused);
}

// Exported and imported again, as CSV and as vCard: the same contacts, a
// note's lines and all.
TEST(ContactFiles, WritesWhatItReadsBack) {
  Contact c;
  c.name = "张三";
  c.address = "北京市海淀区";
  c.postcode = "100080";
  c.phones = {"138", "010-1"};
  c.word = NameWord::kNone;
  c.organisation = "某公司, 总部";
  c.groups = {"客户"};
  // Longer than a printed line may be.
  c.note = "第一行\n第二行 \"引号\"" + std::string(5000, '.');
  const TempFolder folder;
  for (const char* name : {"/book.csv", "/book.vcf"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.path() + name;
    // WriteContactsFile returns nullopt when it succeeds.
    ASSERT_EQ(WriteContactsFile(path, {c}), std::nullopt);
    auto read = ReadContactsFile(path);
    ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(read)) << std::get<std::string>(read);
    // The name's comma, the note's line feed, its quotation marks and its 5000 dots all have to
    // survive in both formats.
    EXPECT_EQ(std::get<std::vector<Contact>>(read), std::vector<Contact>{c});
  }
  std::ifstream in(folder.path() + "/book.csv");
  std::stringstream csv;
  csv << in.rdbuf();
  // In the CSV text the note is quoted, its line feed stays inside the quotes, and each quotation
  // mark is doubled.
  EXPECT_NE(csv.str().find(",\"第一行\n第二行 \"\"引号\"\"..."), std::string::npos) << csv.str();
}

TEST(ContactFiles, RefusesAHugeFileWithoutReadingIt) {
  const TempFolder folder;
  const std::string path = folder.path() + "/huge.vcf";
  std::ofstream(path) << "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
  // truncate makes the file 1 GB long without writing its data, so only a check of the size can
  // give this exact message.
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);  // 1 GB, sparse
  auto read = ReadContactsFile(path);
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), path + ": the file is larger than 128 MB");
}

}  // namespace
}  // namespace quillora
