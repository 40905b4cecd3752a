/*
 * Runs quillora-print through PrintToolFixture against an address book of the test's own, found
 * through XDG_DATA_HOME. The fixture points that variable at the test folder for each test and
 * puts the old value back afterwards. Each Run's envelopes are recorded in jobs_, and the tests
 * read them back as UTF-8 text. They cover importing vCard and CSV files, merging duplicates,
 * printing to one contact, a group or a saved sender, exporting, and the exit status and message
 * of each refusal.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text/texts.h"
#include "platform/contacts/contact_store.h"
#include "support/envelopes.h"
#include "support/print_tool_fixture.h"

namespace quillora {
namespace {

// quillora-print on an address book of the test's own ($XDG_DATA_HOME).
class ContactOptionsTest : public test::PrintToolFixture {
 protected:
  void SetUp() override {
    PrintToolFixture::SetUp();
    // The old value is kept so TearDown can restore it; if there was none, TearDown unsets the
    // variable.
    if (const char* was = std::getenv("XDG_DATA_HOME")) dataHome_ = was;
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  }
  void TearDown() override {
    if (dataHome_) {
      ::setenv("XDG_DATA_HOME", dataHome_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    PrintToolFixture::TearDown();
  }

  // The recipient's name and address of each envelope, job by job.
  std::vector<std::vector<std::string>> Printed() const {
    std::vector<std::vector<std::string>> printed;
    // The sender's address also contains 市, so it is left out; a text counts as a recipient line
    // when it contains 市 and is not the sender's, or as a name line when it contains 收.
    const std::string sender = FromTexts(test::StandardEnvelope().Addr2);
    for (const auto& job : jobs_) {
      auto& texts = printed.emplace_back();
      for (const auto& page : job.pages) {
        for (const auto& text : page) {
          const std::string utf8 = FromTexts(text.text);
          const bool recipient = utf8.find("市") != std::string::npos && utf8 != sender;
          if (recipient || utf8.find("收") != std::string::npos) texts.push_back(utf8);
        }
      }
    }
    return printed;
  }

  // Empty when XDG_DATA_HOME was not set before the test.
  std::optional<std::string> dataHome_;
};

// Three cards, two of them in group 客户; 张三 and 张思 are both matched by "zs", which the ambiguity
// check below relies on.
constexpr const char* kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nADR:;;北京市海淀区;;;100080;\r\nCATEGORIES:客户\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张思\r\nADR:;;天津市和平区;;;300000;\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:曾国藩\r\nADR:;;长沙市天心区;;;410000;\r\nCATEGORIES:客户\r\nEND:VCARD\r\n";

// A contact's own word follows its name, alone or in its group, unless
// --name-word says another.
TEST_F(ContactOptionsTest, AContactsWordFollowsItsName) {
  ASSERT_EQ(
      Run({"--import-contacts", Write("words.csv", "姓名,地址,邮编,称谓,分组\n李雷,上海市黄浦区,200001,亲启,朋友\n")}),
      kDone)
      << err_.str();
  // Clearing jobs_ after reading makes each check see only the jobs of the Run just before it.
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& job : jobs_) {
      for (const auto& page : job.pages) {
        for (const auto& text : page) {
          if (FromTexts(text.text).starts_with("李雷")) found.push_back(FromTexts(text.text));
        }
      }
    }
    jobs_.clear();
    return found;
  };
  ASSERT_EQ(Run({"--contact", "李雷", "-P", "office", settings_}), kDone) << err_.str();
  // The name and the contact's own word 亲启 are separated by two ideographic spaces.
  EXPECT_EQ(names(), std::vector<std::string>{"李雷　　亲启"});
  ASSERT_EQ(Run({"--contact", "李雷", "--name-word", "收", "-P", "office", settings_}), kDone) << err_.str();
  EXPECT_EQ(names(), std::vector<std::string>{"李雷　　收"});
  ASSERT_EQ(Run({"--group", "朋友", "-P", "office", settings_}), kDone) << err_.str();
  EXPECT_EQ(names(), std::vector<std::string>{"李雷　　亲启"});
  ASSERT_EQ(Run({"--group", "朋友", "--name-word", "收", "-P", "office", settings_}), kDone) << err_.str();
  EXPECT_EQ(names(), std::vector<std::string>{"李雷　　收"});
}

TEST_F(ContactOptionsTest, ImportsPrintsToOneContactOrAGroupAndExports) {
  ASSERT_EQ(Run({"--import-contacts", Write("phone.vcf", kCards)}), kDone) << err_.str();
  // The output counts what the import added, so a second import can be compared against it.
  EXPECT_NE(out_.str().find("3 contacts added to "), std::string::npos) << out_.str();
  // Again: each is a duplicate, merged.
  ASSERT_EQ(Run({"--import-contacts", Write("again.csv", "姓名,地址,电话\n张三,北京市海淀区,138\n")}), kDone);
  EXPECT_NE(out_.str().find("0 contacts added"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("1 merged"), std::string::npos) << out_.str();

  // The test expects the initials "zgf" to pick 曾国藩 alone, and one job with its address and name
  // line.
  ASSERT_EQ(Run({"--contact", "zgf", "-P", "office", settings_}), kDone) << err_.str();
  EXPECT_EQ(Printed(), (std::vector<std::vector<std::string>>{{"长沙市天心区", "曾国藩　　收"}}));

  // A query matching several contacts is refused, and each candidate is listed with address and
  // postcode; no job is sent.
  EXPECT_EQ(Run({"--contact", "zs", "-P", "office", settings_}), kRefused);
  EXPECT_NE(err_.str().find("'zs' matches several contacts; give more of one: 张三 (北京市海淀区 100080); 张思 "
                            "(天津市和平区 300000)"),
            std::string::npos)
      << err_.str();
  EXPECT_TRUE(jobs_.empty());
  EXPECT_EQ(Run({"--contact", "nobody", "-P", "office", settings_}), kRefused);
  EXPECT_NE(err_.str().find("no contact of the address book matches 'nobody'"), std::string::npos) << err_.str();

  // With one envelope per job, the group's two members give two jobs, 曾国藩's first.
  ASSERT_EQ(Run({"--group", "客户", "--per-job", "1", "-P", "office", settings_}), kDone) << err_.str();
  EXPECT_EQ(Printed(),
            (std::vector<std::vector<std::string>>{{"长沙市天心区", "曾国藩　　收"}, {"北京市海淀区", "张三　　收"}}));
  // No contact is in 会员 yet, so the group is refused.
  EXPECT_EQ(Run({"--group", "会员", "-P", "office", settings_}), kRefused);
  // A member that cannot print is named by the group and its place in it, nothing printed.
  ASSERT_EQ(Run({"--import-contacts", Write("bare.csv", "姓名,地址,分组\n无址,,会员\n")}), kDone) << err_.str();
  EXPECT_EQ(Run({"--group", "会员", "-P", "office", settings_}), kRefused);
  EXPECT_NE(err_.str().find("group 会员:2:2: Addr1 is empty"), std::string::npos) << err_.str();
  EXPECT_TRUE(jobs_.empty());

  // The export should be vCard 4.0 and keep the phone number 138 that the duplicate CSV row merged
  // into 张三.
  const std::string exported = dir_.string() + "/book.vcf";
  ASSERT_EQ(Run({"--export-contacts", exported}), kDone) << err_.str();
  std::ifstream in(exported);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find("VERSION:4.0"), std::string::npos);
  EXPECT_NE(written.str().find("TEL;VALUE=text:138"), std::string::npos);
  // An export file ending in .txt is refused.
  EXPECT_EQ(Run({"--export-contacts", dir_.string() + "/book.txt"}), kRefused);
}

// Every text printed, as UTF-8.
std::vector<std::string> TextsPrinted(const std::vector<test::RecordingPrinter::Job>& jobs) {
  // Texts of every page of every job, flattened in order.
  std::vector<std::string> texts;
  for (const auto& job : jobs) {
    for (const auto& page : job.pages) {
      for (const auto& text : page) texts.push_back(FromTexts(text.text));
    }
  }
  return texts;
}

TEST_F(ContactOptionsTest, TakesTheSenderFromTheBooksSenders) {
  // With no sender saved in the book yet, --default-sender is refused.
  EXPECT_EQ(Run({"--default-sender", "-P", "office", settings_}), kRefused);
  EXPECT_NE(err_.str().find("the address book has no sender"), std::string::npos) << err_.str();
  {
    // Senders are saved straight into the book file; the store goes out of scope before Run opens
    // the book.
    ContactStore store = ContactStore::OpenFile(ContactStore::DefaultFile());
    for (Sender s : {Sender{0, "办公室", "某公司办公室", "北京市东城区", "100010", false},
                     Sender{0, "销售部", "某公司销售部", "上海市浦东新区", "200120", false},
                     Sender{0, "销售支持部", "某公司销售支持部", "广州市天河区", "510000", false}}) {
      store.SaveSender(s);
    }
  }
  const struct {
    std::vector<std::string> args;
    const char* address;
  } taken[] = {
      {{"--default-sender"}, "北京市东城区"},      // the first saved
      {{"--sender", "销售部"}, "上海市浦东新区"},  // named whole, though another holds it
      {{"--sender", "支持"}, "广州市天河区"},
      {{"--sender", "某公司办公室"}, "北京市东城区"},  // by its name
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-P", "office", settings_});
    ASSERT_EQ(Run(args), kDone) << err_.str();
    const std::vector<std::string> texts = TextsPrinted(jobs_);
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.address), texts.end());
    // Once a book sender is used, the settings file's own sender address (StandardEnvelope's
    // Addr2) must not print.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), FromTexts(test::StandardEnvelope().Addr2)), texts.end());
  }

  // Each case is refused before printing: an ambiguous part of a name, an unknown name, two sender
  // options together, or a sender given where nothing prints.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } refused[] = {
      {{"--sender", "部", "-P", "office", settings_},
       kRefused,
       "'部' matches several senders; give more of one: 销售部; 销售支持部"},
      {{"--sender", "财务", "-P", "office", settings_},
       kRefused,
       "no sender of the address book is called '财务'; its senders: 办公室; 销售部; 销售支持部"},
      {{"--sender", "销售部", "--default-sender", "-P", "office", settings_},
       kBadUsage,
       "--sender and --default-sender go one at a time"},
      {{"--sender", "销售部", "--export-contacts", "book.vcf"}, kBadUsage, "print nothing"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    // No refusal may leave a job behind.
    EXPECT_TRUE(jobs_.empty());
  }
}

// kBadUsage marks options that cannot go together; kRefused marks input that cannot be read or
// used, including a settings file whose [AddressBook] holds a password.
TEST_F(ContactOptionsTest, RefusesWhatCannotGoTogetherOrBeRead) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--contact", "a", "--group", "b", settings_}, kBadUsage, "--contact, --group and --csv go one at a time"},
      {{"--import-contacts", "a.vcf", "--export-contacts", "b.vcf"},
       kBadUsage,
       "--import-contacts and --export-contacts print nothing"},
      {{"--import-contacts", "a.vcf", "--pdf", "x.pdf"}, kBadUsage, "print nothing"},
      {{"--import-contacts", dir_.string() + "/missing.vcf"}, kRefused, "missing.vcf: No such file or directory"},
      {{"--import-contacts", Write("open.vcf", "BEGIN:VCARD\nFN:a\n")},
       kRefused,
       "open.vcf:1: the card has no END:VCARD"},
      {{"--import-contacts", Write("odd.csv", "姓名,传真\n")}, kRefused, "odd.csv:1:2: '传真' names no field"},
      {{"--contact", "a", Write("pw.ini", "[AddressBook]\nServer=db\nPassword=secret\n")},
       kRefused,
       "[AddressBook] holds a password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Run(c.args), c.status) << err_.str();
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
  }
}

}  // namespace
}  // namespace quillora
