/*
 * Checks the address-list reader against hand-written CSV bytes. ReadAddressList gives either an
 * AddressList of recognised columns and rows, or an AddressListError with a line, a column and a
 * message. AddressList::Apply then lays one row over a set of envelope fields. The standard
 * envelope sizes are looked up by name in the last test.
 */
#include <gtest/gtest.h>

#include "core/address_list.h"
#include "core/envelope_sizes.h"

namespace quillora {
namespace {

// Turns a read error into a test failure that shows its line and column, and returns an empty list
// so that the caller's size assertions fail as well.
AddressList Read(std::string_view bytes) {
  auto result = ReadAddressList(bytes);
  if (const auto* error = std::get_if<AddressListError>(&result)) {
    ADD_FAILURE() << "line " << error->line << " column " << error->column << ": " << error->message;
    return {};
  }
  return std::get<AddressList>(std::move(result));
}

TEST(AddressList, QuotingAndRows) {
  const AddressList list = Read(
      "name1,ADDR1,Postcode1,Name2\r\n"
      "\"Wang, Wu\",\"Line one\nline \"\"two\"\"\",100080,\r\n"
      "\r\n"
      "Li,Road 1,,Zhao\n"
      "\"\",\" padded \",x,y");
  std::vector<std::string_view> keys;
  for (const FieldKey* column : list.columns) keys.push_back(column->key);
  // Header names match without regard to case: name1 and ADDR1 become the keys Name1 and Addr1.
  EXPECT_EQ(keys, (std::vector<std::string_view>{"Name1", "Addr1", "Postcode1", "Name2"}));
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].line, 2u);
  EXPECT_EQ(list.rows[0].values, (std::vector<Texts>{"Wang, Wu", "Line one\nline \"two\"", "100080", ""}));
  EXPECT_EQ(list.rows[1].line, 5u);  // the quoted line break and the blank line count
  EXPECT_EQ(list.rows[1].values[2], "");
  EXPECT_EQ(list.rows[2].values[1], " padded ");

  EnvelopeFields base;
  base.Name2 = "from settings";
  base.EnvelopeLength = "220";
  // A listed column replaces the base field, so Name2 becomes Zhao. A field the list does not
  // name, such as EnvelopeLength, keeps its base value.
  const EnvelopeFields applied = list.Apply(base, list.rows[1]);
  EXPECT_EQ(applied.Name1, "Li");
  EXPECT_EQ(applied.Postcode1, "");
  EXPECT_EQ(applied.Name2, "Zhao");
  EXPECT_EQ(applied.EnvelopeLength, "220");
}

TEST(AddressList, EncodingsByContent) {
  // Every case must yield the GB18030 bytes that ToTexts gives. Whatever the input's encoding,
  // with or without a byte-order mark, the row holds the text in that one form.
  const Texts gb = ToTexts("北京市");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8", "Addr1\n北京市\n"},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" "Addr1\n北京市\n"},
      {"GB18030", "Addr1\n" + gb + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AddressList list = Read(c.bytes);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].values[0], gb);
  }
}

TEST(AddressList, ErrorsNameLineAndColumn) {
  // Column 0 stands for the whole input or row (an empty file, or too few values). Otherwise it is
  // the 1-based field at fault, such as the unknown or repeated second header, or a quote that
  // opens in or after the second field.
  const struct {
    const char* bytes;
    std::size_t line, column;
  } cases[] = {
      {"", 1, 0},
      {"Name1,Colour\n", 1, 2},
      {"Name1,name1\n", 1, 2},
      {"Name1,Addr1\na\n", 2, 0},
      {"Name1,Addr1\na,b\n\"open,b\nmore\n", 3, 1},
      {"Name1,Addr1\na,\"b\"c\n", 2, 2},
      {"Name1,Addr1\na,b\"c\n", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto result = ReadAddressList(c.bytes);
    const auto* error = std::get_if<AddressListError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->column, c.column);
    EXPECT_FALSE(error->message.empty());
  }
}

// A4 is not among the six envelope sizes, so the lookup finds nothing.
TEST(EnvelopeSizes, StandardSizesByName) {
  const auto dl = FindEnvelopeSize("dl");
  ASSERT_TRUE(dl);
  EXPECT_EQ(dl->length, 220);
  EXPECT_EQ(dl->width, 110);
  EXPECT_EQ(StandardEnvelopeSizes().size(), 6u);
  EXPECT_FALSE(FindEnvelopeSize("A4"));
}

}  // namespace
}  // namespace quillora
