/*
 * Tests the contact book's list format. ParseContactList reads a header of Chinese column names
 * and its rows, in UTF-8, GB18030 or tab-separated form, into Contact values. On failure it
 * returns an AddressListError with a line, a column and a message. WriteContactList writes
 * contacts that must parse back to equal values. Several header names may stand for one field, and
 * a field named twice is refused.
 */
#include "core/contacts/contact_list.h"

#include <gtest/gtest.h>

#include "core/text/texts.h"

namespace quillora {
namespace {

TEST(ContactList, ReadsTheEnvelopesAndTheBooksColumns) {
  // Phones and groups are split at ';' and trimmed, so "138 0013 8000; 010-1 " gives two phones.
  // 称谓 holds the word written after the name.
  const std::string list =
      "姓名,地址,邮编,电话,单位,分组,备注,称谓\n"
      "张三,北京市海淀区,100080,138 0013 8000; 010-1 ,某公司,客户;会员,老朋友,先生收\n"
      "李四,上海市,200120,,,,,\n";
  const struct {
    const char* what;
    // The same rows as GB18030 bytes, and with tabs for commas, must read alike, so the encoding
    // and the separator are told from the content.
    std::string bytes;
  } cases[] = {{"UTF-8", list}, {"GB18030", ToTexts(list)}, {"TSV", [&] {
                                                               std::string tsv = list;
                                                               for (char& c : tsv) c = c == ',' ? '\t' : c;
                                                               return tsv;
                                                             }()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = ParseContactList(c.bytes);
    // The streamed std::get of the error runs only when the assertion fails, because the message
    // is evaluated only then.
    ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(parsed)) << std::get<AddressListError>(parsed).message;
    const auto& contacts = std::get<std::vector<Contact>>(parsed);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].name, "张三");
    EXPECT_EQ(contacts[0].phones, (std::vector<std::string>{"138 0013 8000", "010-1"}));
    EXPECT_EQ(contacts[0].groups, (std::vector<std::string>{"客户", "会员"}));
    EXPECT_EQ(contacts[0].word, NameWord::kXianShengShou);
    // An empty 称谓 cell reads as kNone.
    EXPECT_EQ(contacts[1].word, NameWord::kNone);
    // Written and read back: the same.
    auto again = ParseContactList(WriteContactList(contacts));
    ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(again));
    EXPECT_EQ(std::get<std::vector<Contact>>(again), contacts);
  }
}

// A note keeps its lines; the other names of the book's columns as
// spreadsheets people keep call them.
TEST(ContactList, KeepsANotesLinesAndKnowsTheColumnsOtherNames) {
  // 公司 and 工作单位 both name the organisation, so the second of them is refused, and the message
  // quotes it.
  auto parsed = ParseContactList("收信人姓名,手机,公司,工作单位\r\n");
  ASSERT_TRUE(std::holds_alternative<AddressListError>(parsed));
  EXPECT_EQ(std::get<AddressListError>(parsed).message, "column '工作单位' names 工作单位 a second time");

  // Only the note keeps its line breaks: CRLF and LF inside its quotes both become LF, and writing
  // puts the note back in quotes.
  parsed = ParseContactList("收信人姓名,联系电话,公司,备注\r\n张三,138,某公司,\"第一行\r\n第二行\n第三行\"\r\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(parsed)) << std::get<AddressListError>(parsed).message;
  const Contact& c = std::get<std::vector<Contact>>(parsed).at(0);
  EXPECT_EQ(c.phones, std::vector<std::string>{"138"});
  EXPECT_EQ(c.organisation, "某公司");
  EXPECT_EQ(c.note, "第一行\n第二行\n第三行");
  EXPECT_NE(WriteContactList({c}).find("\"第一行\n第二行\n第三行\"\r\n"), std::string::npos);

  // Any other field is one line, a stray carriage return too.
  parsed = ParseContactList("姓名,地址,电话,备注\n张三,\"北京市\r\n海淀区\",138\r,一\r二\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Contact>>(parsed)) << std::get<AddressListError>(parsed).message;
  const Contact& d = std::get<std::vector<Contact>>(parsed).at(0);
  // A break inside the address becomes one space, and the stray CR after 138 is dropped. In the
  // note, a lone CR becomes a line break.
  EXPECT_EQ(d.address, "北京市 海淀区");
  EXPECT_EQ(d.phones, std::vector<std::string>{"138"});
  EXPECT_EQ(d.note, "一\n二");
}

TEST(ContactList, RefusesWhatItCannotPlace) {
  const struct {
    const char* bytes;
    std::size_t line, column;
    const char* message;
  } cases[] = {
      {"", 1, 0, "the list is empty: its first row must name the columns"},
      {"姓名,传真\n张三,1\n", 1, 2, "'传真' names no field"},
      {"姓名,收信人姓名\n", 1, 2, "column '收信人姓名' names 收信人姓名 a second time"},
      {"姓名,地址\n张三\n", 2, 0, "has 1 values for 2 columns"},
      {"姓名,称谓\n张三,敬上\n", 2, 2, "'敬上' is no word after a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto parsed = ParseContactList(c.bytes);
    ASSERT_TRUE(std::holds_alternative<AddressListError>(parsed));
    const AddressListError& error = std::get<AddressListError>(parsed);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(error.message, c.message);
  }
}

}  // namespace
}  // namespace quillora
