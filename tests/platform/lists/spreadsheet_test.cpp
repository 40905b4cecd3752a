#include "platform/lists/spreadsheet.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include "core/text/texts.h"
#include "support/zip_archive.h"

namespace quillora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Bytes(const test::ZipParts& parts) { return test::ZipBytes(parts); }

// The rows as read, their values back in UTF-8; or the place and message
// that refused the list, or the first row's fault.
struct Read {
  std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
  std::string error;
};

Read ReadSheet(const std::string& bytes, const std::string& sheet = "", AddressListLimits limits = {}) {
  Read read;
  auto opened = SpreadsheetFromBytes(bytes, sheet, limits);
  if (!opened) {
    read.error = "not a spreadsheet";
    return read;
  }
  const auto describe = [](const AddressListError& error) {
    return DescribePlace("list", error.sheet, error.line, error.column) + ": " + error.message;
  };
  if (auto* error = std::get_if<AddressListError>(&*opened)) {
    read.error = describe(*error);
    return read;
  }
  auto& reader = std::get<AddressListReader>(*opened);
  for (AddressList::Row row; reader.Next(row);) {
    if (row.fault && read.error.empty()) read.error = describe(*row.fault);
    std::vector<std::string> values;
    for (const Texts& value : row.values) values.push_back(FromTexts(value));
    read.rows.emplace_back(row.line, values);
  }
  if (reader.error()) read.error = describe(*reader.error());
  return read;
}

TEST(Spreadsheet, BothKindsReadAsTheirCellsShow) {
  const Rows rows = {
      {"姓名", "Addr1", "Postcode1", "Postcode2"},
      {"张三", "北京市\n海淀区", "#10010|000000", "100080"},
      {},
      {"李四", "上海 & 浦东", "#200120", "#7|000000"},
      {"王五", "", "", "#123456.4|0"},
  };
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> expected = {
      {2, {"张三", "北京市 海淀区", "010010", "100080"}},
      {4, {"李四", "上海 & 浦东", "200120", "000007"}},
      {5, {"王五", "", "", "123456"}},
  };
  const Rows odsRows = {rows[0],
                        {"张三", "北京市\n海淀区", "#10010|010010", "100080"},
                        {},
                        {"李四", "上海 & 浦东", "#200120", "#7|000007"},
                        {"王五", "", "", "#123456.4|123456"}};
  for (const auto& [kind, parts] : {std::pair{"xlsx", test::Xlsx(rows)}, std::pair{"ods", test::Ods(odsRows)}}) {
    SCOPED_TRACE(kind);
    const std::string bytes = Bytes(parts);
    const Read read = ReadSheet(bytes);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.rows, expected);
    // By name; the first sheet is taken without one.
    const Read notes = ReadSheet(bytes, "Notes");
    EXPECT_EQ(notes.error, "");
    ASSERT_EQ(notes.rows.size(), 1u);
    EXPECT_EQ(notes.rows[0].second, std::vector<std::string>{"from notes"});
    EXPECT_EQ(ReadSheet(bytes, "Missing").error,
              "list: the spreadsheet has no sheet 'Missing'; its sheets are 'Sheet1', 'Notes'");
  }
}

TEST(Spreadsheet, RefusalsArePlacedBySheetAndCell) {
  const struct {
    const char* name;
    Rows rows;
    const char* error;
  } cases[] = {
      {"a number postcode short of six digits",
       {{"Name1", "Postcode1"}, {"a", "100080"}, {"b", "#10010"}},
       "list:Sheet1:B3: Postcode1: the number 10010 has fewer than six digits; format its cells as 000000 or as text"},
      {"a header that names no field", {{"Name1", "Colour"}, {"a", "b"}}, "list:Sheet1:B1: 'Colour' names no field"},
      {"a value past the header",
       {{"Name1"}, {"a", "", "c"}},
       "list:Sheet1:C2: has a value beyond the 1 columns the first row names"},
      {"a value too long", {{"Name1"}, {std::string(4097, 'x')}}, "list:Sheet1:A2: a value is longer than 4096 bytes"},
      {"an empty sheet", {}, "list:Sheet1:1: the list is empty: its first row must name the columns"},
  };
  for (const auto& c : cases) {
    for (const auto& [kind, parts] : {std::pair{"xlsx", test::Xlsx(c.rows)}, std::pair{"ods", test::Ods(c.rows)}}) {
      SCOPED_TRACE(std::string(c.name) + " in " + kind);
      EXPECT_EQ(ReadSheet(Bytes(parts), "Sheet1").error, c.error);
    }
  }
  // A number shown in a format not read is refused rather than misprinted.
  EXPECT_EQ(
      ReadSheet(Bytes(test::Xlsx({{"Name1", "Addr1"}, {"a", "#45000|yyyy-mm-dd"}}))).error,
      "list:Sheet1:B2: the cell shows its number in a format that is not read (yyyy-mm-dd); format the cell as text");
  EXPECT_FALSE(SpreadsheetFromBytes("Name1\na\n", ""));
  EXPECT_EQ(ReadSheet(Bytes({{"readme.txt", "hello"}})).error,
            "list: the file is a zip archive, but neither an .xlsx nor an .ods spreadsheet");
}

// Excel writes a name's reading guide and its formatted runs into the shared
// strings; only the runs show. Enough strings that they are kept in pieces.
TEST(Spreadsheet, SharedStringsReadBackAsTheCellsShow) {
  Rows rows = {{"Name1", "Addr1"}};
  for (int i = 0; i < 4000; ++i)
    rows.push_back({"收件人" + std::to_string(i), "北京市海淀区中关村大街" + std::to_string(i) + "号"});
  test::ZipParts parts = test::Xlsx(rows);
  const Read read = ReadSheet(Bytes(parts));
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.rows.size(), rows.size() - 1);
  for (std::size_t i = 0; i < read.rows.size(); ++i) ASSERT_EQ(read.rows[i].second, rows[i + 1]) << "row " << i + 2;

  for (auto& [name, part] : parts) {
    if (name == "xl/sharedStrings.xml") {
      part =
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Name1</t></si>"
          "<si><r><t>张</t></r><r><rPr><b/></rPr><t>三</t></r><rPh sb=\"0\" eb=\"2\"><t>zhang san</t></rPh></si>"
          "</sst>";
    }
    if (name == "xl/worksheets/sheet1.xml") {
      part =
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"
          "</sheetData></worksheet>";
    }
  }
  const Read guided = ReadSheet(Bytes(parts));
  EXPECT_EQ(guided.error, "");
  ASSERT_EQ(guided.rows.size(), 1u);
  EXPECT_EQ(guided.rows[0].second, std::vector<std::string>{"张三"});

  for (auto& [name, part] : parts) {
    if (name == "xl/worksheets/sheet1.xml") {
      part.insert(part.find("</sheetData>"), "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row>");
    }
  }
  EXPECT_EQ(ReadSheet(Bytes(parts)).error, "list:Sheet1:A3: the cell names no shared string");
}

// A list is opened and read once, whatever it is: a pipe keeps its first
// bytes, and --sheet asks for a spreadsheet.
TEST(Spreadsheet, AnyListIsOpenedOnceAndAPipeKeepsItsStart) {
  const std::string csv = "Name1,Postcode1\n张三,100080\n";
  const std::string xlsx = Bytes(test::Xlsx({{"Name1", "Postcode1"}, {"张三", "100080"}}));
  const struct {
    const char* what;
    std::string bytes;
    std::string sheet;
    std::string error;
  } cases[] = {
      {"a CSV list", csv, "", ""},
      {"a spreadsheet", xlsx, "", ""},
      {"a sheet of a CSV list", csv, "Sheet1", "--sheet goes with a spreadsheet"},
      {"a list shorter than a zip signature, read whole", "Na", "", "'Na' names no field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_LT(c.bytes.size(), 65536u);  // the pipe holds it all
    ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    ::close(ends[1]);
    auto opened = OpenAddressList("/dev/fd/" + std::to_string(ends[0]), c.sheet);
    ::close(ends[0]);
    if (const auto* error = std::get_if<AddressListError>(&opened)) {
      EXPECT_EQ(error->message, c.error);
      continue;
    }
    EXPECT_EQ(c.error, "");
    auto& reader = std::get<AddressListReader>(opened);
    AddressList::Row row;
    ASSERT_TRUE(reader.Next(row));
    EXPECT_EQ(FromTexts(row.values.at(0)), "张三");
    EXPECT_EQ(FromTexts(row.values.at(1)), "100080");
  }
  EXPECT_EQ(std::get<AddressListError>(OpenAddressList("/nonexistent/list.csv", "")).message,
            "cannot read the address list: No such file or directory");
}

// A part that unpacks to far more than the list may hold is refused as it
// is read: a few kilobytes of archive, bounded memory.
TEST(Spreadsheet, UnpackingIsBounded) {
  std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet><table:table "
      "table:name=\"S\">";
  while (content.size() < (std::size_t{20} << 20)) content += "<table:table-row/>";
  const std::string bytes = Bytes({{"content.xml", content}});
  EXPECT_LT(bytes.size(), 1u << 20);
  AddressListLimits limits;
  limits.listBytes = std::size_t{16} << 20;
  EXPECT_EQ(ReadSheet(bytes, "", limits).error,
            "list: the spreadsheet's content.xml unpacks to more than 16777216 bytes");
  // Nor is a text that Qt's XML reader would hold whole.
  const std::string text = content.substr(0, content.find("<table:table-row")) +
                           "<table:table-row><table:table-cell><p>" + std::string(std::size_t{8} << 20, 'x');
  EXPECT_EQ(ReadSheet(Bytes({{"content.xml", text}})).error,
            "list: the spreadsheet's content.xml holds a text or tag of more than 1048576 bytes");
}

}  // namespace
}  // namespace quillora
