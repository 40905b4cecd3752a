/*
 * Tests Contact: the words that may follow a name, found by NameWordOf, and how SameAddressee and
 * Merged treat two records of one person.
 */
#include "core/contacts/contact.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(Contact, NamesTheWordAfterTheName) {
  // Each entry's position in kNameWords is its NameWord value.
  for (std::size_t i = 0; i < kNameWords.size(); ++i) {
    EXPECT_EQ(NameWordOf(kNameWords[i]), static_cast<NameWord>(i));
  }
  EXPECT_EQ(NameWordOf(" none "), NameWord::kNone);
  EXPECT_EQ(NameWordOf("敬启"), std::nullopt);
  EXPECT_EQ(Contact{}.word, NameWord::kShou);
}

TEST(Contact, DuplicatesAreTheSameNameAndAddressAndMergeWhatTheyAdd) {
  Contact a;
  a.name = "张三";
  a.address = "北京市海淀区";
  a.phones = {"1"};
  a.groups = {"客户"};
  a.note = "老客户";
  Contact b = a;
  b.name = "　张三 ";
  b.postcode = "100080";
  b.phones = {"2", "1"};
  b.groups = {"会员"};
  b.note = "春节寄卡";
  EXPECT_TRUE(SameAddressee(a, b));
  Contact moved = b;
  moved.address = "上海市";
  EXPECT_FALSE(SameAddressee(a, moved));

  // Merged keeps a's order and appends what b adds: phone 2, group 会员, and b's note on a new line.
  const Contact merged = Merged(a, b);
  EXPECT_EQ(merged.name, "张三");
  EXPECT_EQ(merged.postcode, "100080");
  EXPECT_EQ(merged.phones, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(merged.groups, (std::vector<std::string>{"客户", "会员"}));
  EXPECT_EQ(merged.note, "老客户\n春节寄卡");
}

}  // namespace
}  // namespace quillora
