/*
 * Tests the vCard reader and writer against phone exports kept under QUILLORA_PHONE_CARDS and
 * against hand-built input. ParseVCards turns bytes into Contacts, or into a VCardError with a
 * line and a message, within the line, card and file bounds of VCardLimits. WriteVCards writes
 * version 4.0 cards that must parse back to the same contacts. ReadVCardFile applies the file
 * bound to regular files and to pipes.
 */
#include "core/contacts/vcard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/files/unique_fd.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// Reads a fixture as raw bytes, so its line endings and legacy encodings reach the parser
// untouched.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(QUILLORA_PHONE_CARDS) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A parse error becomes a test failure with its line, and the empty vector returned makes the
// caller's comparison fail too.
std::vector<Contact> Parsed(std::string_view bytes) {
  auto parsed = ParseVCards(bytes);
  if (auto* error = std::get_if<VCardError>(&parsed)) {
    ADD_FAILURE() << error->line << ": " << error->message;
    return {};
  }
  return std::get<std::vector<Contact>>(parsed);
}

Contact Person(std::string name, std::string address, std::string postcode, std::vector<std::string> phones = {}) {
  Contact c;
  c.name = std::move(name);
  c.address = std::move(address);
  c.postcode = std::move(postcode);
  c.phones = std::move(phones);
  return c;
}

TEST(VCard, ReadsCardsAsPhonesWriteThem) {
  Contact zeng = Person("曾国藩", "湖南省长沙市天心区解放西路1号", "410000", {"0731-8888888"});
  zeng.organisation = "湘军书局";
  Contact li = Person("李四", "上海市浦东新区世纪大道100号, 环球金融中心 20楼", "200120",
                      {"+86 139 0000 1111", "021-5555 6666"});
  li.organisation = "上海远洋贸易有限公司 财务部";
  li.groups = {"客户", "会员"};
  li.note = "每年春节寄贺卡\n请用挂号信";
  Contact wang = Person("王五", "广州市天河区体育西路191号", "510620", {"+86-135-0000-2222"});
  wang.word = NameWord::kXianShengShou;
  const struct {
    const char* file;
    std::vector<Contact> contacts;
  } cases[] = {
      // Quoted-printable UTF-8 with a soft line break inside a character; a photo skipped.
      {"android-2.1-utf8.vcf",
       {Person("张三", "北京市海淀区中关村大街27号", "100080", {"138 0013 8000", "010-62345678"}),
        Person("单田芳", "", "", {"13912345678"})}},
      // Bare 2.1 parameters, GB2312, the name only in N, ADR's parts from province down.
      {"feature-phone-2.1-gb2312.vcf", {zeng}},
      {"iphone-3.0.vcf", {li}},
      {"contacts-4.0.vcf", {wang}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<Contact> contacts = Parsed(Fixture(c.file));
    EXPECT_EQ(contacts, c.contacts);
    // Writing the parsed contacts and reading them again must give them back equal, so the writer
    // covers every field the reader fills.
    EXPECT_EQ(Parsed(WriteVCards(contacts)), contacts);
  }
}

TEST(VCard, WritesFoldedVersion4WithEverythingEscaped) {
  // The 40 x's push the address past 75 octets, so the line must fold. The ';', ',' and '\' in the
  // address, and the ',' in a group, must be escaped to survive the round trip.
  Contact c = Person("张三", std::string(40, 'x') + "路;号,楼\\", "100080", {"1", "2"});
  c.note = "第一行\n第二行";
  c.groups = {"客户,老", "会员"};
  c.word = NameWord::kNone;
  const std::string written = WriteVCards({c});
  EXPECT_NE(written.find("VERSION:4.0\r\n"), std::string::npos);
  EXPECT_NE(written.find("\\;"), std::string::npos);
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 76u) << line;  // 75 and the CR
  EXPECT_EQ(Parsed(written), std::vector<Contact>{c});
}

TEST(VCard, RefusesWhatItCannotReadWhole) {
  VCardLimits small;
  small.lineBytes = 64;
  small.cardBytes = 200;
  small.fileBytes = 1000;
  const std::string longLine = "BEGIN:VCARD\nFN:" + std::string(100, 'a') + "\nEND:VCARD\n";
  std::string bigCard = "BEGIN:VCARD\n";
  for (int i = 0; i < 10; ++i) bigCard += "TEL:12345678901234567890\n";
  bigCard += "END:VCARD\n";
  std::string bigFile;
  for (int i = 0; i < 40; ++i) bigFile += "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
  const struct {
    std::string bytes;
    std::size_t line;
    std::string message;
  } cases[] = {
      {"no card here\n", 0, "the file holds no vCard (BEGIN:VCARD)"},
      {"BEGIN:VCARD\nFN:a\n", 1, "the card has no END:VCARD"},
      {"BEGIN:VCARD\nFN:a\nBEGIN:VCARD\nEND:VCARD\n", 3, "a card begins inside the card of line 1"},
      {longLine, 2, "a line is longer than 64 bytes"},
      {"BEGIN:VCARD\nFN:" + std::string(50, 'a') + "\n " + std::string(50, 'b') + "\nEND:VCARD\n", 2,
       "a line is longer than 64 bytes"},
      {bigCard, 1, "the card is larger than 200 bytes"},
      {bigFile, 0, "the file is larger than 0 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    auto parsed = ParseVCards(c.bytes, small);
    ASSERT_TRUE(std::holds_alternative<VCardError>(parsed));
    EXPECT_EQ(std::get<VCardError>(parsed).line, c.line);
    EXPECT_EQ(std::get<VCardError>(parsed).message, c.message);
  }
}

TEST(VCard, RefusesAHugeFileWithoutReadingIt) {
  TempFolder folder;
  const std::string path = folder.path() + "/huge.vcf";
  {
    std::ofstream out(path);
    out << "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
  }
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);  // 1 GB, sparse
  // With no limits given, the default file bound appears in the message as 128 MB.
  auto parsed = ReadVCardFile(path);
  ASSERT_TRUE(std::holds_alternative<VCardError>(parsed));
  EXPECT_EQ(std::get<VCardError>(parsed).message, "the file is larger than 128 MB");
}

// A pipe has no size to check ahead. The child offers 10000 cards of 27 bytes, 270000 in all, so
// the 100000-byte bound must stop the reading partway.
TEST(VCard, ReadsAPipeInPiecesAndStopsAtTheBound) {
  VCardLimits limits;
  limits.fileBytes = 100000;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UniqueFd reader(fds[0]);
  UniqueFd writer(fds[1]);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);  // so that the reader's going away ends the writing
    const std::string card = "BEGIN:VCARD\nFN:a\nEND:VCARD\n";
    for (int i = 0; i < 10000; ++i) {
      // A failed write means the reader is gone, so the loop ends.
      if (::write(fds[1], card.data(), card.size()) < 0) break;
    }
    ::_exit(0);
  }
  // Dropping the parent's write end leaves the child as the only writer, so the reader sees the
  // end of the pipe once the child exits.
  writer = UniqueFd();
  auto parsed = ReadVCardFile("/dev/fd/" + std::to_string(reader.get()), limits);
  // Closing the read end before waiting ends the child's writing, so waitpid does not wait on a
  // child blocked on a full pipe.
  reader = UniqueFd();
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(std::holds_alternative<VCardError>(parsed));
  EXPECT_EQ(std::get<VCardError>(parsed).message, "the file is larger than 0 MB");
}

TEST(VCard, KnowsACardByItsStart) {
  // A byte-order mark, a leading blank line and lower case still count as the start of a card,
  // while a CSV header does not.
  EXPECT_TRUE(LooksLikeVCard("\xEF\xBB\xBF\r\nbegin:vcard\r\n"));
  EXPECT_FALSE(LooksLikeVCard("姓名,地址,邮编\n"));
}

}  // namespace
}  // namespace quillora
