#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "core/base/exception.h"
#include "core/files/unique_fd.h"
#include "core/lists/address_list.h"
#include "core/text/texts.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// Every row of a list, read as quillora-print reads it; the error that
// refused it on opening or stopped it midway.
struct WholeList {
  // Empty when the bytes were refused on opening; keys() dereferences it, so check it first.
  std::optional<AddressListReader> reader;
  // Every row Next gave, including rows that carry their own fault.
  std::vector<AddressList::Row> rows;
  // Set either by the refusal on opening or by error() after Next stopped.
  std::optional<AddressListError> error;

  std::vector<std::string_view> keys() const {
    std::vector<std::string_view> keys;
    // Each column's key is the canonical name, whatever spelling the header used: "name1" comes
    // back as "Name1".
    for (const FieldKey* column : reader->columns()) keys.push_back(column->key);
    return keys;
  }
};

WholeList ReadAll(std::string_view bytes) {
  WholeList list;
  auto opened = AddressListReader::FromBytes(bytes);
  if (const auto* error = std::get_if<AddressListError>(&opened)) {
    list.error = *error;
    return list;
  }
  // Moved out of the variant so that the WholeList owns the reader for later Apply and columns()
  // calls.
  list.reader.emplace(std::get<AddressListReader>(std::move(opened)));
  // One Row is reused for each call and copied into rows; Next returns false at the end and also
  // when it stops on an error.
  for (AddressList::Row row; list.reader->Next(row);) list.rows.push_back(row);
  // Only error() tells a clean end from a stop midway, since both end the loop.
  list.error = list.reader->error();
  return list;
}

// A list that must read.
WholeList Read(std::string_view bytes) {
  WholeList list = ReadAll(bytes);
  // The failure is recorded, but the list is still returned so the caller's own assertions report
  // what was read.
  if (list.error) {
    ADD_FAILURE() << "line " << list.error->line << " column " << list.error->column << ": " << list.error->message;
  }
  return list;
}

TEST(AddressList, QuotingAndRows) {
  // Header keys match whatever their case; CRLF and LF both end a row; a blank line gives no row;
  // a doubled quote inside quotes is one quote; a trailing comma gives an empty last value; the
  // last line needs no line break.
  const WholeList list = Read(
      "name1,ADDR1,Postcode1,Name2\r\n"
      "\"Wang, Wu\",\"Line one\nline \"\"two\"\"\",100080,\r\n"
      "\r\n"
      "Li,Road 1,,Zhao\n"
      "\"\",\" padded \",x,y");
  ASSERT_TRUE(list.reader);
  EXPECT_EQ(list.keys(), (std::vector<std::string_view>{"Name1", "Addr1", "Postcode1", "Name2"}));
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0].line, 2u);
  EXPECT_EQ(list.rows[0].values, (std::vector<Texts>{"Wang, Wu", "Line one line \"two\"", "100080", ""}));
  EXPECT_EQ(list.rows[1].line, 5u);  // the quoted line break and the blank line count
  EXPECT_EQ(list.rows[1].values[2], "");
  // Blanks inside quotes are kept as they stand.
  EXPECT_EQ(list.rows[2].values[1], " padded ");

  EnvelopeFields base;
  base.Name2 = "from settings";
  base.EnvelopeLength = "220";
  // Fields with a column take the row's value, so Name2 gives up its settings value for "Zhao";
  // EnvelopeLength has no column and keeps the base's.
  const EnvelopeFields applied = list.reader->Apply(base, list.rows[1]);
  EXPECT_EQ(applied.Name1, "Li");
  EXPECT_EQ(applied.Postcode1, "");
  EXPECT_EQ(applied.Name2, "Zhao");
  EXPECT_EQ(applied.EnvelopeLength, "220");
}

// Headers by key or by the Chinese names people use, in either encoding,
// with blanks around them; the separator taken from the header line.
TEST(AddressList, HeadersAndSeparators) {
  // Header blanks are trimmed but value blanks are not (" b"). The separator is whichever one the
  // header line uses, so with semicolons "1,5" is one value and with tabs commas and semicolons
  // stay in the data; quoting a header does not hide it. With a single column there is nothing to
  // go by, and commas are used.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string_view> keys;
    std::vector<Texts> firstRow;
  } cases[] = {
      {"Chinese names, UTF-8",
       "收信人姓名,收信人地址,收信人邮编,发信人姓名,发信人地址,发信人邮编\n张三,北京,1,李四,上海,2\n",
       {"Name1", "Addr1", "Postcode1", "Name2", "Addr2", "Postcode2"},
       {ToTexts("张三"), ToTexts("北京"), "1", ToTexts("李四"), ToTexts("上海"), "2"}},
      {"short names, GB18030",
       ToTexts("姓名,地址,邮编\n张三,北京,100080\n"),
       {"Name1", "Addr1", "Postcode1"},
       {ToTexts("张三"), ToTexts("北京"), "100080"}},
      {"blanks around headers", " Name1 , Addr1\t\na, b\n", {"Name1", "Addr1"}, {"a", " b"}},
      {"semicolons",
       "Name1;Addr1;Postcode2Up\n\"a;b\";1,5;x\n",
       {"Name1", "Addr1", "Postcode2Up"},
       {"a;b", "1,5", "x"}},
      {"tabs", "Name1\tAddr1\na,b\tc;d\n", {"Name1", "Addr1"}, {"a,b", "c;d"}},
      {"a quoted header keeps its separator", "\"Name1\";Addr1\na;b\n", {"Name1", "Addr1"}, {"a", "b"}},
      {"one column: commas by default", "Addr1\na;b\tc\n", {"Addr1"}, {"a;b\tc"}},
      {"the countries of an envelope abroad",
       "Addr1,国家,senderCountry\nParis,France,China\n",
       {"Addr1", "Country", "SenderCountry"},
       {"Paris", "France", "China"}},
      {"the countries by their full names",
       "收信人国家,发信人国家\nFrance,China\n",
       {"Country", "SenderCountry"},
       {"France", "China"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WholeList list = Read(c.bytes);
    ASSERT_TRUE(list.reader);
    EXPECT_EQ(list.keys(), c.keys);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].values, c.firstRow);
  }
  // A Chinese name for a key counts as that key, so naming Name1 twice by different spellings is
  // refused, and the message quotes the later column.
  const WholeList refused = ReadAll("Name1,姓名\na,b\n");
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->message, "column '姓名' names Name1 a second time");
}

TEST(AddressList, EncodingsByContent) {
  // Every source must end equal to gb, the form ToTexts gives: UTF-8, with or without the mark, is
  // brought to it.
  const Texts gb = ToTexts("北京市");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8", "Addr1\n北京市\n"},
      {"UTF-8 with byte-order mark",
       "\xEF\xBB\xBF"
       "Addr1\n北京市\n"},
      {"GB18030", "Addr1\n" + gb + "\n"},
  };
  // The byte-order mark must not become part of the first header, or Addr1 would not be
  // recognised.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WholeList list = Read(c.bytes);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].values[0], gb);
  }
}

TEST(AddressList, ErrorsNameLineAndColumn) {
  const struct {
    const char* bytes;
    std::size_t line, column;
  } cases[] = {
      {"", 1, 0},
      {"Name1,Colour\n", 1, 2},
      {"Name1,name1\n", 1, 2},
      {"Name1,Addr1\na,b\n\"open,b\nmore\n", 3, 1},
      {"Name1,Addr1\na,\"b\"c\n", 2, 2},
      {"Name1,Addr1\na,b\"c\n", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const WholeList list = ReadAll(c.bytes);
    ASSERT_TRUE(list.error);
    EXPECT_EQ(list.error->line, c.line);
    EXPECT_EQ(list.error->column, c.column);
    EXPECT_FALSE(list.error->message.empty());
  }
}

// A row of another width than the header is that row's fault: it comes
// with it, as wide as the header and none of its values another row's, and
// the rows after it read on.
TEST(AddressList, ARowOfAnotherWidthComesWithItsFault) {
  const WholeList list = Read("Name1,Addr1,Postcode1\na,b,100080\nc,d,100080,e\nf\n\"g\",h,200120\n");
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.reader->rowCount(), 4u);
  const struct {
    std::size_t line;
    std::vector<Texts> values;
    const char* fault;  // empty for a good row
  } cases[] = {
      {2, {"a", "b", "100080"}, ""},
      {3, {"c", "d", "100080"}, "has 4 values for 3 columns"},
      {4, {"f", "", ""}, "has 1 values for 3 columns"},
      {5, {"g", "h", "200120"}, ""},
  };
  for (std::size_t r = 0; r < list.rows.size(); ++r) {
    SCOPED_TRACE(r);
    const AddressList::Row& row = list.rows[r];
    EXPECT_EQ(row.line, cases[r].line);
    EXPECT_EQ(row.values, cases[r].values);
    // An empty expected fault marks a good row.
    if (!*cases[r].fault) {
      EXPECT_FALSE(row.fault) << row.fault->message;
      continue;
    }
    ASSERT_TRUE(row.fault);
    EXPECT_EQ(row.fault->line, cases[r].line);
    // Column 0, since the width of the whole row is at fault, not any one cell.
    EXPECT_EQ(row.fault->column, 0u);
    EXPECT_EQ(row.fault->message, cases[r].fault);
  }
}

// Only Postcode columns are checked and an empty one passes. Four or five digits suggests lost
// leading zeros and the message pads to six, so 5100 becomes 005100; any other length, any
// non-digit or a leading blank is only "not six digits". The same 5100 under Addr1 gives no
// warning.
TEST(AddressList, PostcodesOfOtherThanSixDigitsAreWarnedOf) {
  const struct {
    const char* header;
    const char* value;
    const char* warning;  // empty for none
  } cases[] = {
      {"Postcode1", "100080", ""},
      {"Postcode2", "", ""},
      {"Postcode1", "5100", "'5100' has 4 digits, not six; it may have lost its leading zeros (005100)"},
      {"Postcode2", "10010", "'10010' has 5 digits, not six; it may have lost its leading zeros (010010)"},
      {"Postcode1", "1000800", "'1000800' is not six digits"},
      {"Postcode1", "10O080", "'10O080' is not six digits"},
      {"Postcode1", " 100080", "' 100080' is not six digits"},
      {"Addr1", "5100", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " " + c.value);
    const WholeList list = Read(std::string("Name1,") + c.header + "\nWang,\"" + c.value + "\"\n");
    ASSERT_EQ(list.rows.size(), 1u);
    const auto warnings = PostcodeWarnings(list.reader->columns(), list.rows[0]);
    if (!*c.warning) {
      EXPECT_TRUE(warnings.empty()) << warnings.front().message;
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, 2u);
    EXPECT_EQ(warnings[0].column, 2u);
    EXPECT_EQ(warnings[0].message, c.warning);
  }
}

// The 称谓 column gives each row its word after the name; a blank cell
// leaves the template's, and a word the envelope does not know is the row's
// fault, not the list's.
TEST(AddressList, TheWordColumnGivesEachRowItsWord) {
  // Row one has a known word; row two a blank cell, which gives nullopt so the template's word
  // stands; row three " none ", which gives an empty word; row four a word the envelope does not
  // know.
  const std::string rows = "张三,亲启,北京\n李四,,上海\n王五, none ,天津\n赵六,敬启者,重庆\n";
  for (const std::string& bytes :
       {"姓名,称谓,地址\n" + rows, ToTexts("姓名,称谓,地址\n" + rows), "Name1,nameword,Addr1\n" + rows}) {
    SCOPED_TRACE(bytes.substr(0, bytes.find('\n')));
    const WholeList read = Read(bytes);
    ASSERT_TRUE(read.reader);
    EXPECT_EQ(read.keys(), (std::vector<std::string_view>{"Name1", "NameWord", "Addr1"}));
    ASSERT_EQ(read.rows.size(), 4u);
    const auto& columns = read.reader->columns();
    EXPECT_EQ(ListNameWord(columns, read.rows[0]), "亲启");
    EXPECT_EQ(ListNameWord(columns, read.rows[1]), std::nullopt);
    // An empty word differs from nullopt: the row asks for no word instead of leaving the
    // template's.
    EXPECT_EQ(ListNameWord(columns, read.rows[2]), "");
    for (std::size_t r = 0; r < 3; ++r) EXPECT_FALSE(read.rows[r].fault) << r;
    ASSERT_TRUE(read.rows[3].fault);
    EXPECT_EQ(read.rows[3].fault->line, 5u);
    EXPECT_EQ(read.rows[3].fault->column, 2u);
    EXPECT_EQ(read.rows[3].fault->message, "'敬启者' is no word after a name");
    // No field takes the word: the template's fields keep theirs.
    EnvelopeFields base;
    base.Name2 = "sender";
    // No envelope field takes the NameWord column, so Name1 and Addr1 come from the row and Name2
    // stays as the base had it.
    const EnvelopeFields applied = read.reader->Apply(base, read.rows[0]);
    EXPECT_EQ(applied.Name1, ToTexts("张三"));
    EXPECT_EQ(applied.Addr1, ToTexts("北京"));
    EXPECT_EQ(applied.Name2, "sender");
  }
  const WholeList without = Read("Name1\nWang\n");
  // Without the column every row gives nullopt.
  EXPECT_EQ(ListNameWord(without.reader->columns(), without.rows[0]), std::nullopt);
}

TEST(AddressList, LineBreaksInQuotesBecomeOneSpace) {
  const struct {
    const char* quoted;
    const char* value;
    std::size_t nextLine;  // of the row after it
  } cases[] = {
      {"\"a\r\nb\"", "a b", 4},  {"\"a\nb\"", "a b", 4}, {"\"a\rb\"", "a b", 3},
      {"\"a\n\r\n\"", "a  ", 5}, {"\"\"", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    const WholeList list = Read(std::string("Addr1\n") + c.quoted + "\nnext\n");
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].values[0], c.value);
    EXPECT_EQ(list.rows[1].line, c.nextLine);
  }
}

// A list is one encoding throughout; what does not fit it is refused where
// it stands rather than printed as replacement characters.
TEST(AddressList, OneEncodingThroughout) {
  // One encoding is chosen for the whole list. Plain ASCII is reported as UTF-8. The two Latin-1
  // cases differ only in how much UTF-8 Chinese comes first: with less the list reads as GB18030
  // without error, with more it is held to UTF-8 and the stray byte is refused. Byte numbers count
  // from 1 within the cell: six Chinese characters of three UTF-8 bytes are 18 bytes, so the cut
  // character starts at byte 19; "Addr1" is five bytes, so 0xFF is byte 6.
  const std::string gb = ToTexts("北京市");
  const struct {
    const char* name;
    std::string bytes;
    ListEncoding encoding;
    std::size_t line, column;  // of the refusal; 0 when read
    const char* says;
  } cases[] = {
      {"ASCII", "Addr1\nRoad 1\n", ListEncoding::kUtf8, 0, 0, ""},
      {"GB18030 addresses",
       ToTexts("Name1,Addr1\n王五,北京市海淀区中关村大街1号\n李四,上海市浦东新区世纪大道100号\n"
               "赵六,广东省深圳市南山区科技园\n"),
       ListEncoding::kGb18030, 0, 0, ""},
      {"GB18030 with a four-byte character", "Addr1\n" + gb + ToTexts("\u00A0") + "\n", ListEncoding::kGb18030, 0, 0,
       ""},
      {"UTF-8 with a Latin-1 row, valid GB18030 as a whole", "Addr1\n北京市朝阳区\nCaf\xE9s\n", ListEncoding::kUtf8, 3,
       1, "byte 4 (0xE9) is not valid UTF-8"},
      {"a short UTF-8 list with a Latin-1 row, read as GB18030", "Addr1\n北京\nCaf\xE9s\n", ListEncoding::kGb18030, 0,
       0, ""},
      {"UTF-8 with a Latin-1 row", "Name1,Addr1\n王五,北京市海淀区\nRen\xE9,x\n", ListEncoding::kUtf8, 3, 1,
       "byte 4 (0xE9) is not valid UTF-8"},
      {"overlong UTF-8", "Addr1\n北京市海淀区\n\"a\xC0\xAF\"\n", ListEncoding::kUtf8, 3, 1, "byte 2 (0xC0)"},
      {"UTF-8 surrogate", "Name1,Addr1\n北京市海淀区,\xED\xA0\x80\n", ListEncoding::kUtf8, 2, 2, "byte 1 (0xED)"},
      {"UTF-8 cut short at the end", "Addr1\n北京市海淀区\xE5\x8C", ListEncoding::kUtf8, 2, 1, "byte 19 (0xE5)"},
      {"UTF-8 after a byte-order mark",
       "\xEF\xBB\xBF"
       "Addr1\n" +
           gb + "\n",
       ListEncoding::kUtf8, 2, 1, "byte 1 (0xB1) is not valid UTF-8"},
      {"GB18030 lead byte without its second", "Addr1\n" + gb + "\n\x81\n", ListEncoding::kGb18030, 3, 1,
       "byte 1 (0x81) is not valid GB18030"},
      {"GB18030 with 0x80", "Name1,Addr1\nx," + gb + "\x80\n", ListEncoding::kGb18030, 2, 2, "byte 7 (0x80)"},
      {"bad byte in the header", "Addr1\xFF\n" + gb + "\n", ListEncoding::kGb18030, 1, 1, "byte 6 (0xFF)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WholeList list = ReadAll(c.bytes);
    if (c.line == 0) {
      ASSERT_FALSE(list.error) << list.error->message;
      EXPECT_EQ(list.reader->encoding(), c.encoding);
      continue;
    }
    const auto& error = list.error;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->column, c.column);
    EXPECT_NE(error->message.find(c.says), std::string::npos) << error->message;
    // The message also names the encoding the list was held to.
    EXPECT_NE(error->message.find(c.encoding == ListEncoding::kUtf8 ? "UTF-8" : "GB18030"), std::string::npos);
  }
}

TEST(AddressList, BoundedValuesAndLists) {
  // A list bound of 100 bytes and a value bound of 10, as the expected messages show.
  const AddressListLimits small{100, 10};
  const struct {
    const char* name;
    std::string bytes;
    std::size_t line, column;  // of the refusal; 0 when read
  } cases[] = {
      {"values at the bound", "Addr1,Name1\n0123456789,\"0123456789\"\n", 0, 0},
      {"a value past it", "Addr1,Name1\n0123456789,01234567890\n", 2, 2},
      {"a quoted value past it", "Addr1\n\"0123\n56789x\"\n", 2, 1},  // named where it starts
      {"a column name past it", "Addr1,Postcode1Left\n", 1, 2},
      {"a list at the bound", "Addr1\n" + std::string(94, '\n'), 0, 0},
      {"a list past it", "Addr1\n" + std::string(95, '\n'), 96, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bounds are checked on opening, so every refusal here comes from FromBytes itself.
    auto result = AddressListReader::FromBytes(c.bytes, small);
    const auto* error = std::get_if<AddressListError>(&result);
    if (c.line == 0) {
      EXPECT_EQ(error, nullptr) << error->message;
      continue;
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->column, c.column);
    EXPECT_NE(error->message.find(c.column ? "longer than 10 bytes" : "larger than 100 bytes"), std::string::npos)
        << error->message;
  }
}

TEST(AddressList, EndlessDeviceIsRefusedEarly) {
  // /dev/zero never ends and holds no line break, so it is refused at the first value, under the
  // 4096-byte bound OpenFile uses, instead of being read forever.
  const auto result = AddressListReader::OpenFile("/dev/zero");
  const auto* error = std::get_if<AddressListError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 1u);
  EXPECT_EQ(error->column, 1u);
  EXPECT_EQ(error->message, "a value is longer than 4096 bytes");
}

TEST(AddressListReader, YieldsOneRowAtATimeFromAFileOrAPipe) {
  TempFolder folder;
  const std::string path = folder.Path("list.csv");
  const std::string csv = "Name1,Addr1\n王五,北京\n\nLi,\"Road\n1\"\n";
  WriteFile(path, csv);
  const std::string fifo = folder.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
  // thread and finishes once the loop reaches the FIFO.
  std::thread writer([&] { WriteFile(fifo, csv); });

  for (const std::string& source : {path, fifo}) {
    SCOPED_TRACE(source);
    auto opened = AddressListReader::OpenFile(source);
    ASSERT_TRUE(std::holds_alternative<AddressListReader>(opened)) << std::get<AddressListError>(opened).message;
    AddressListReader& reader = std::get<AddressListReader>(opened);
    // rowCount is known before the first Next even for the FIFO, which can be read only once.
    EXPECT_EQ(reader.rowCount(), 2u);
    EXPECT_EQ(reader.encoding(), ListEncoding::kUtf8);
    AddressList::Row row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(row.line, 2u);
    EXPECT_EQ(row.values, (std::vector<Texts>{ToTexts("王五"), ToTexts("北京")}));
    EXPECT_EQ(reader.Apply({}, row).Addr1, ToTexts("北京"));
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(row.line, 4u);
    EXPECT_EQ(row.values, (std::vector<Texts>{"Li", "Road 1"}));
    EXPECT_FALSE(reader.Next(row));
    EXPECT_FALSE(reader.error());
  }
  writer.join();

  const auto missing = AddressListReader::OpenFile(folder.Path("missing.csv"));
  const auto* error = std::get_if<AddressListError>(&missing);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 0u);
  EXPECT_EQ(error->message, "cannot read the address list: No such file or directory");
}

// A pipe's copy for the second pass is a scratch file in TMPDIR; when it
// cannot be made or written, the folder and the system's reason are said.
TEST(AddressListReader, PipeIsCopiedIntoTheTemporaryFolder) {
  std::string csv = "Addr1\n";
  while (csv.size() < (64 << 10)) csv += "Road 1\n";
  TempFolder folder;
  const std::string full = folder.Path("full");
  std::filesystem::create_directory(full);
  // Mounting needs root; without it the third folder is an ordinary directory and its case expects
  // the list to read.
  const bool mounted = ::geteuid() == 0 && ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k") == 0;
  const struct {
    std::string folder;
    std::string message;  // "" for a list that is read
  } cases[] = {
      {folder.path(), ""},
      {folder.Path("missing"),
       "Cannot create a temporary file in " + folder.Path("missing") + ": No such file or directory"},
      {full, mounted ? "Cannot copy the list into a temporary file in " + full + ": No space left on device" : ""},
  };
  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const UniqueFd readEnd(ends[0]);
    // The writer owns the write end, so its end when the thread returns is what gives the reader
    // end-of-file.
    std::thread writer([&, writeEnd = UniqueFd(ends[1])] {
      for (std::string_view rest = csv; !rest.empty();) {
        const ssize_t n = ::write(writeEnd.get(), rest.data(), rest.size());
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
    });
    ::setenv("TMPDIR", c.folder.c_str(), 1);
    std::string message;
    try {
      // Opening the read end by its /proc path makes OpenFile meet a pipe. Failures to make or
      // fill the scratch copy are thrown as Exception, not returned as AddressListError.
      const auto opened = AddressListReader::OpenFile("/proc/self/fd/" + std::to_string(readEnd.get()));
      const auto* reader = std::get_if<AddressListReader>(&opened);
      EXPECT_TRUE(reader && reader->rowCount() > 1000);
    } catch (const Exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    // What the reader left, so that the writer ends.
    for (char buffer[4096]; ::read(readEnd.get(), buffer, sizeof buffer) > 0;) {
    }
    // The drain above lets any write still blocked on a full pipe finish, so the join can return
    // after a failed copy.
    writer.join();
  }
  // TMPDIR is process-wide, so it is put back as it was, or removed if it was unset.
  if (saved) {
    ::setenv("TMPDIR", before.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  // A lazy unmount lets TempFolder remove the directory afterwards.
  if (mounted) ::umount2(full.c_str(), MNT_DETACH);
}

// The rows read are the rows checked, whatever is written to the file
// after the check: a row changed in place, rows appended.
TEST(AddressListReader, ReadsTheListAsChecked) {
  TempFolder folder;
  const std::string path = folder.Path("list.csv");
  // Each row "北京\n" is 7 UTF-8 bytes, so the list is about 140,000 bytes.
  constexpr std::size_t kRows = 20000;  // more than the reader buffers
  std::string csv = "Addr1\n";
  for (std::size_t i = 0; i < kRows; ++i) csv += "北京\n";
  WriteFile(path, csv);
  auto opened = AddressListReader::OpenFile(path);
  ASSERT_TRUE(std::holds_alternative<AddressListReader>(opened));
  AddressListReader& reader = std::get<AddressListReader>(opened);
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // The last row is 7 bytes, so size minus 7 is its first byte and size minus 6 its second,
    // inside the first character; writing "A" there breaks that character's UTF-8.
    file.seekp(static_cast<std::streamoff>(csv.size() - 6));  // the last row's second byte
    file << "A";
    file.seekp(0, std::ios::end);
    file << "上海\n上海\n";
  }
  AddressList::Row row;
  std::size_t rows = 0;
  while (reader.Next(row)) {
    ++rows;
    EXPECT_EQ(row.values.at(0), ToTexts("北京")) << row.line;
  }
  // Only the rows present when the list was checked come back, each still reading as checked, and
  // neither the appended rows nor the broken byte shows.
  EXPECT_EQ(rows, kRows);
  EXPECT_FALSE(reader.error());
}

}  // namespace
}  // namespace quillora
