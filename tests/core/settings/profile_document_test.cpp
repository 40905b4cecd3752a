/*
 * Checks ProfileDocument, which parses settings text, answers Value for a section and key, edits
 * the text with SetValue and gives it back with Text. Names match without regard to case or outer
 * blanks. Edits touch only the lines they must. Values that would not read back the same are
 * stored quoted.
 */
#include <gtest/gtest.h>

#include "core/settings/profile_document.h"
#include "core/text/texts.h"

namespace quillora {
namespace {

using namespace std::string_literals;

TEST(ProfileDocument, FindsNamesWithoutCaseOrBlanks) {
  const ProfileDocument doc(
      "\xEF\xBB\xBF"
      "Name1=before any section\r\n"
      "[Other]\r\n"
      "Name1=other section\r\n"
      "; Name2=comment\r\n"
      "  [ config ]  \r\n"
      "  NAME1 \t=  a=b ;c  \r\n"
      "name1=second of the key\r\n"
      "Addr1=\r\n"
      "Postcode1\r\n"
      "[CONFIG]\r\n"
      "Name2=second section of the name\n"
      "Postcode2=no line end");
  // The value begins after the first "=" and loses its outer blanks but keeps any later "=" and
  // ";". Only the first Name1 in the section counts.
  EXPECT_EQ(doc.Value("Config", "Name1"), "a=b ;c");
  EXPECT_EQ(doc.Value("Config", "Addr1"), "");
  // A line without "=" holds no key at all, while "Addr1=" holds an empty one.
  EXPECT_EQ(doc.Value("Config", "Postcode1"), std::nullopt);
  // Both keys lie in a second [CONFIG], and only the first section of a name is searched.
  EXPECT_EQ(doc.Value("Config", "Name2"), std::nullopt);
  EXPECT_EQ(doc.Value("Config", "Postcode2"), std::nullopt);
  EXPECT_EQ(doc.Value("other", "name1"), "other section");
  EXPECT_EQ(doc.Value("Missing", "Name1"), std::nullopt);
}

TEST(ProfileDocument, UnchangedTextComesBackByteForByte) {
  for (const std::string& text : {""s, "\n"s, "\xEF\xBB\xBF[Config]\r\nName1=x"s, "a\r\r\nb\n\nc\r\n"s,
                                  "[Config]\nName1=\0\r\x81\x5C\n"s, "\r\n\r\n[[x]]\n=\n"s}) {
    EXPECT_EQ(ProfileDocument(text).Text(), text);
  }
}

TEST(ProfileDocument, WritesKeepTheRestOfTheFile) {
  ProfileDocument doc(
      "; comment\r\n"
      "[config]\r\n"
      "  NAME1 =  old  \r\n"
      "Addr1=keep\r\n"
      "; trailing comment\r\n"
      "\r\n"
      "[Other]\r\n"
      "Name2=other");
  // The key keeps its spelling and the blanks before its value, and only the old value and its
  // trailing blanks change. New keys follow a section's last key, ahead of its trailing comment.
  // Writing the value a key already holds changes nothing.
  doc.SetValue("Config", "Name1", "new");
  doc.SetValue("Config", "Name2", "added");
  doc.SetValue("Config", "Addr1", "keep");
  doc.SetValue("Other", "Postcode2", "1");
  doc.SetValue("Third", "Name1", "x");
  EXPECT_EQ(doc.Text(),
            "; comment\r\n"
            "[config]\r\n"
            "  NAME1 =  new\r\n"
            "Addr1=keep\r\n"
            "Name2=added\r\n"
            "; trailing comment\r\n"
            "\r\n"
            "[Other]\r\n"
            "Name2=other\r\n"
            "Postcode2=1\r\n"
            "[Third]\r\n"
            "Name1=x\r\n");

  ProfileDocument endsInCr("[Config]\nName1=a\r");
  endsInCr.SetValue("Config", "Addr1", "b");
  // The final CR stays in Name1's value, so the added line must not join it into a CR LF, which
  // would read back as "a".
  EXPECT_EQ(ProfileDocument(endsInCr.Text()).Value("Config", "Name1"), "a\r");
}

TEST(ProfileDocument, NewDocumentListsKeysInWriteOrder) {
  ProfileDocument doc;
  doc.SetValue("Config", "B", "2");
  doc.SetValue("Config", "A", "1");
  doc.SetValue("Config", "B", "3");
  EXPECT_EQ(doc.Text(), "[Config]\nB=3\nA=1\n");
}

// Quotes come only with outer blanks, a leading quote of either kind, or control bytes. Quoted
// values escape backslashes and quotes, while bare ones keep their backslashes single.
TEST(ProfileDocument, QuotesOnlyValuesThatNeedIt) {
  const Texts gb = ToTexts("北京市海淀区");
  const struct {
    std::string value;
    std::string stored;
  } cases[] = {
      {"", ""},
      {gb, gb},
      {"a=b;c [Config]", "a=b;c [Config]"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"a\"b'c", "a\"b'c"},
      {"in side", "in side"},
      {"\x81\x5C", "\x81\x5C"},  // a GBK character whose second byte is a backslash
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"\"quoted\"", "\"\\\"quoted\\\"\""},
      {"'single'", "\"'single'\""},
      {"\"", "\"\\\"\""},
      {"a\r\nb", "\"a\\r\\nb\""},
      {"nul\0"s, "\"nul\\0\""},
      {"\n\\n", "\"\\n\\\\n\""},
  };
  for (const auto& c : cases) {
    ProfileDocument doc;
    doc.SetValue("S", "K", c.value);
    EXPECT_EQ(doc.Text(), "[S]\nK=" + c.stored + "\n") << c.value;
    EXPECT_EQ(ProfileDocument(doc.Text()).Value("S", "K"), c.value) << c.value;
  }
}

// Quoting counts only when a closing quote ends the trimmed text and every escape inside is a
// known one. Otherwise the trimmed text is the value as it stands.
TEST(ProfileDocument, TakesValuesThatAreNoValidQuotingAsTheyStand) {
  const struct {
    std::string stored;
    std::string value;
  } cases[] = {
      {"  \"a b\"  ", "a b"},   {"\"open", "\"open"},       {"\"", "\""},
      {"\"a\"b\"", "\"a\"b\""}, {"\"a\\qb\"", "\"a\\qb\""}, {"\"end\\\"", "\"end\\\""},
      {"'single'", "'single'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileDocument("[S]\nK=" + c.stored + "\n").Value("S", "K"), c.value) << c.stored;
  }
}

}  // namespace
}  // namespace quillora
