/*
 * Tests reading address lists out of .xlsx and .ods spreadsheets, and out of files and pipes
 * through OpenAddressList. Each test builds an archive from named parts with the test zip helpers.
 * At times it edits a part's XML or patches the archive's zip headers. It then reads the archive
 * through ReadSheet, which turns the opened reader's rows back into UTF-8 strings with their line
 * numbers and keeps the first error as formatted text. The cases cover which sheet is taken, how
 * each kind of cell shows its value, refusals placed by sheet and cell, damaged and hostile
 * archives refused by their bounds, row numbers past a sheet's last row, and parts kept after
 * opening so a reader can rewind.
 */
#include "platform/lists/spreadsheet.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>

#include "core/text/texts.h"
#include "support/zip_archive.h"

namespace quillora {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every archive in these tests passes through here, so the reader is always given whole archive
// bytes built from named parts.
std::string Bytes(const test::ZipParts& parts) { return test::ZipBytes(parts); }

// The rows as read, their values back in UTF-8; or the place and message
// that refused the list, or the first row's fault.
struct Read {
  std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
  // Empty when everything read; otherwise "list", then the sheet and the cell or row where known,
  // then the message.
  std::string error;
};

// An empty sheet name asks for the default sheet; limits stay at their defaults unless a test sets
// them.
Read ReadSheet(const std::string& bytes, const std::string& sheet = "", AddressListLimits limits = {}) {
  Read read;
  auto opened = SpreadsheetFromBytes(bytes, sheet, limits);
  // An empty optional means the bytes are no spreadsheet at all, such as CSV text, so only that
  // fact is recorded.
  if (!opened) {
    read.error = "not a spreadsheet";
    return read;
  }
  // The place comes out as "list:Sheet1:B3" for a cell, "list:Sheet1:1" for a row alone and plain
  // "list" with no sheet, as the expected errors below show.
  const auto describe = [](const AddressListError& error) {
    return DescribePlace("list", error.sheet, error.line, error.column) + ": " + error.message;
  };
  // A refusal of the whole list, such as a missing sheet or a damaged part, arrives here before
  // any row is read.
  if (auto* error = std::get_if<AddressListError>(&*opened)) {
    read.error = describe(*error);
    return read;
  }
  auto& reader = std::get<AddressListReader>(*opened);
  for (AddressList::Row row; reader.Next(row);) {
    // Only the first faulty row's message is kept, but its values are still collected and reading
    // goes on to the rows after it.
    if (row.fault && read.error.empty()) read.error = describe(*row.fault);
    std::vector<std::string> values;
    for (const Texts& value : row.values) values.push_back(FromTexts(value));
    read.rows.emplace_back(row.line, values);
  }
  // An error that ended reading replaces any earlier row fault, since it is what stopped the list.
  if (reader.error()) read.error = describe(*reader.error());
  return read;
}

TEST(Spreadsheet, BothKindsReadAsTheirCellsShow) {
  // A cell starting with # holds a number, and for .xlsx the text after the bar is its number
  // format; the expected values show it applied: 10010 under 000000 reads 010010, 7 reads 000007,
  // and 123456.4 under 0 reads 123456. A newline inside a cell reads as a space.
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
  // In the .ods rows the text after each bar is what the cell shows rather than a format, so both
  // kinds must yield the same expected values.
  const Rows odsRows = {rows[0],
                        {"张三", "北京市\n海淀区", "#10010|010010", "100080"},
                        {},
                        {"李四", "上海 & 浦东", "#200120", "#7|000007"},
                        {"王五", "", "", "#123456.4|123456"}};
  // Both helpers write a second sheet named Notes, whose one data row is "from notes", which the
  // by-name reads below rely on.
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
    // The refusal lists every sheet, in the order the spreadsheet holds them, so the reader can
    // see what to ask for.
    EXPECT_EQ(ReadSheet(bytes, "Missing").error,
              "list: the spreadsheet has no sheet 'Missing'; its sheets are 'Sheet1', 'Notes'");
  }
}

// Every case is written both as .xlsx and as .ods and must give the same place and message in
// each.
TEST(Spreadsheet, RefusalsArePlacedBySheetAndCell) {
  // The 4097-byte value is one byte over the 4096 limit, and the stray value lands in column C
  // because the first row names only column A.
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
      // Sheet1 is named outright, so the error comes from that sheet and not from the default
      // choice.
      EXPECT_EQ(ReadSheet(Bytes(parts), "Sheet1").error, c.error);
    }
  }
  // A number shown in a format not read is refused rather than misprinted.
  EXPECT_EQ(
      ReadSheet(Bytes(test::Xlsx({{"Name1", "Addr1"}, {"a", "#45000|yyyy-mm-dd"}}))).error,
      "list:Sheet1:B2: the cell shows its number in a format that is not read (yyyy-mm-dd); format the cell as text");
  // CSV text is not refused here: it yields no result at all, leaving the caller to read it
  // another way.
  EXPECT_FALSE(SpreadsheetFromBytes("Name1\na\n", ""));
  // A zip archive holding neither kind's parts is, unlike plain text, given an error.
  EXPECT_EQ(ReadSheet(Bytes({{"readme.txt", "hello"}})).error,
            "list: the file is a zip archive, but neither an .xlsx nor an .ods spreadsheet");
}

// Excel writes a name's reading guide and its formatted runs into the shared
// strings; only the runs show. Enough strings that they are kept in pieces.
TEST(Spreadsheet, SharedStringsReadBackAsTheCellsShow) {
  // 4000 rows, each with a number in its name and address, so that no two strings are the same.
  Rows rows = {{"Name1", "Addr1"}};
  for (int i = 0; i < 4000; ++i)
    rows.push_back({"收件人" + std::to_string(i), "北京市海淀区中关村大街" + std::to_string(i) + "号"});
  test::ZipParts parts = test::Xlsx(rows);
  const Read read = ReadSheet(Bytes(parts));
  ASSERT_EQ(read.error, "");
  // Every data row must come back, in order, with the very text it was written with.
  ASSERT_EQ(read.rows.size(), rows.size() - 1);
  for (std::size_t i = 0; i < read.rows.size(); ++i) ASSERT_EQ(read.rows[i].second, rows[i + 1]) << "row " << i + 2;

  // The shared strings become two: Name1 at index 0 and, at index 1, 张三 written as two runs, the
  // second bold, followed by a phonetic run whose text must not appear.
  for (auto& [name, part] : parts) {
    if (name == "xl/sharedStrings.xml") {
      part =
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Name1</t></si>"
          "<si><r><t>张</t></r><r><rPr><b/></rPr><t>三</t></r><rPh sb=\"0\" eb=\"2\"><t>zhang san</t></rPh></si>"
          "</sst>";
    }
    // The sheet is cut to two rows that point at shared strings 0 and 1.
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
      // A third row points at index 2, past the two strings the table now holds.
      part.insert(part.find("</sheetData>"), "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row>");
    }
  }
  EXPECT_EQ(ReadSheet(Bytes(parts)).error, "list:Sheet1:A3: the cell names no shared string");
}

// A list is opened and read once, whatever it is: a pipe keeps its first
// bytes, and --sheet asks for a spreadsheet.
TEST(Spreadsheet, AnyListIsOpenedOnceAndAPipeKeepsItsStart) {
  // Both lists hold the same header and row, so each case that opens must read 张三 and 100080.
  const std::string csv = "Name1,Postcode1\n张三,100080\n";
  const std::string xlsx = Bytes(test::Xlsx({{"Name1", "Postcode1"}, {"张三", "100080"}}));
  // An empty error means the list must open and give its first row; "Na" has fewer bytes than a
  // zip signature and is read as a CSV whose header names no field.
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
    // The whole list is written and the write end closed before opening, so the reader meets the
    // pipe's end right after the last byte.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_LT(c.bytes.size(), 65536u);  // the pipe holds it all
    ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    ::close(ends[1]);
    // Through /dev/fd the pipe is opened by path like a file; it cannot be read a second time, so
    // the row can only come out whole if the bytes read first are kept.
    auto opened = OpenAddressList("/dev/fd/" + std::to_string(ends[0]), c.sheet);
    ::close(ends[0]);
    // Only the message is compared, without the place that ReadSheet would add.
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
  // The system's own text for the failed open follows the fixed wording.
  EXPECT_EQ(std::get<AddressListError>(OpenAddressList("/nonexistent/list.csv", "")).message,
            "cannot read the address list: No such file or directory");
}

// The rows of a hand-written sheet: sheetData's rows for an .xlsx workbook,
// a table's rows for an .ods spreadsheet (with a style that hides a table).
test::ZipParts XlsxSheet(const std::string& rows) {
  // Only sheet1's XML is swapped, so the workbook's sheet list and the other parts stay as the
  // helper writes them for an empty list.
  test::ZipParts parts = test::Xlsx({});
  for (auto& [name, part] : parts) {
    if (name == "xl/worksheets/sheet1.xml") {
      part = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
             "</sheetData></worksheet>";
    }
  }
  return parts;
}

// The automatic style ta2 sets table:display to false, so any table given that style name is
// hidden.
std::string OdsContent(const std::string& body) {
  return "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:automatic-styles>"
         "<style:style style:name=\"ta2\" style:family=\"table\"><style:table-properties table:display=\"false\"/>"
         "</style:style></office:automatic-styles><office:body><office:spreadsheet>" +
         body + "</office:spreadsheet></office:body></office:document-content>";
}

// Two parts only: the mimetype and a content.xml holding one table named Sheet1.
test::ZipParts OdsSheet(const std::string& rows) {
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"content.xml", OdsContent("<table:table table:name=\"Sheet1\">" + rows + "</table:table>")}};
}

// An .ods row of cells, each a cell element's attributes and its content.
std::string OdsRow(const std::vector<std::pair<std::string, std::string>>& cells) {
  // Attributes are pasted in as written, so each test spells out its value types and values in the
  // ODF attribute names.
  std::string row = "<table:table-row>";
  for (const auto& [attributes, content] : cells) {
    row += "<table:table-cell " + attributes + ">" + content + "</table:table-cell>";
  }
  return row + "</table:table-row>";
}

// Only the first match is replaced, and a missing one throws, so a fixture that no longer holds
// the expected text fails the test instead of quietly testing unchanged bytes.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

// Parts of other names pass through unchanged, and the edited copy is returned.
test::ZipParts WithPart(test::ZipParts parts, const std::string& name, const std::string& from, const std::string& to) {
  for (auto& [partName, part] : parts) {
    if (partName == name) part = Replaced(part, from, to);
  }
  return parts;
}

// A spreadsheet shows its first visible sheet and, in each cell, its text,
// or where it has none its saved value; what it cannot show is refused.
TEST(Spreadsheet, ReadsWhatTheSpreadsheetShows) {
  // Sheet1 is marked hidden in workbook.xml, which leaves Notes as the first visible sheet.
  const std::string hiddenXlsx = Bytes(WithPart(test::Xlsx({{"Name1"}, {"from the hidden sheet"}}), "xl/workbook.xml",
                                                "<sheet name=\"Sheet1\"", "<sheet name=\"Sheet1\" state=\"hidden\""));
  const auto text = [](const std::string& value) {
    return OdsRow({{"office:value-type=\"string\"", "<text:p>" + value + "</text:p>"}});
  };
  // No mimetype part here; the first table carries the hidden style ta2, and the second, Notes,
  // does not.
  const std::string hiddenOds = Bytes(
      {{"content.xml", OdsContent("<table:table table:name=\"Sheet1\" table:style-name=\"ta2\">" + text("Name1") +
                                  text("from the hidden sheet") + "</table:table><table:table table:name=\"Notes\">" +
                                  text("Name1") + text("from notes") + "</table:table>")}});
  // Sheet1 is hidden and Notes veryHidden; both states count as not shown, so no default sheet is
  // left.
  const std::string allHiddenXlsx =
      Bytes(WithPart(WithPart(test::Xlsx({{"Name1"}}), "xl/workbook.xml", "<sheet name=\"Sheet1\"",
                              "<sheet name=\"Sheet1\" state=\"hidden\""),
                     "xl/workbook.xml", "<sheet name=\"Notes\"", "<sheet name=\"Notes\" state=\"veryHidden\""));
  // Inline strings keep these hand-written sheets free of any shared strings table.
  const std::string header =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name1</t></is></c><c r=\"B1\" "
      "t=\"inlineStr\"><is><t>Postcode1</t></is></c></row>";
  // Five columns, so that the .ods row of saved values below fills each one.
  const std::string odsHeader = OdsRow({{"office:value-type=\"string\"", "<text:p>Name1</text:p>"},
                                        {"office:value-type=\"string\"", "<text:p>Addr1</text:p>"},
                                        {"office:value-type=\"string\"", "<text:p>Postcode1</text:p>"},
                                        {"office:value-type=\"string\"", "<text:p>Name2</text:p>"},
                                        {"office:value-type=\"string\"", "<text:p>Addr2</text:p>"}});
  using Lines = std::vector<std::pair<std::size_t, std::vector<std::string>>>;
  // Naming a hidden sheet still reads it. A formula's saved value in v is read and the formula
  // ignored, while a formula with no saved value is refused at its cell. An .xlsx date cell gives
  // its text as saved, and its missing B2 reads as empty. An .ods cell with no paragraph falls
  // back to its office value, so true becomes TRUE and PT13H05M00S becomes 13:05:00.
  const struct {
    const char* what;
    std::string bytes;
    std::string sheet;
    Lines rows;
    std::string error;
  } cases[] = {
      {"a hidden first sheet in an .xlsx workbook", hiddenXlsx, "", {{3, {"from notes"}}}, ""},
      {"a hidden sheet named", hiddenXlsx, "Sheet1", {{2, {"from the hidden sheet"}}}, ""},
      {"a hidden first table in an .ods spreadsheet", hiddenOds, "", {{2, {"from notes"}}}, ""},
      {"a hidden table named", hiddenOds, "Sheet1", {{2, {"from the hidden sheet"}}}, ""},
      {"no sheet shown",
       allHiddenXlsx,
       "",
       {},
       "list: the spreadsheet shows none of its sheets; its sheets are 'Sheet1', 'Notes'"},
      {"formulas with their saved values",
       Bytes(XlsxSheet(header + "<row r=\"2\"><c r=\"A2\" t=\"str\"><f>\"张\"&amp;\"三\"</f><v>张三</v></c><c r=\"B2\">"
                                "<f>100000+80</f><v>100080</v></c></row>")),
       "",
       {{2, {"张三", "100080"}}},
       ""},
      {"a formula without its saved value",
       Bytes(XlsxSheet(header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>张三</t></is></c><c r=\"B2\">"
                                "<f>100000+80</f></c></row>")),
       "",
       {},
       "list:Sheet1:B2: the cell holds a formula without its value; open the file in a spreadsheet program and "
       "save it again"},
      {"a date cell",
       Bytes(XlsxSheet(header + "<row r=\"2\"><c r=\"A2\" t=\"d\"><v>2026-12-17</v></c></row>")),
       "",
       {{2, {"2026-12-17", ""}}},
       ""},
      {".ods cells that show no text: their saved values",
       Bytes(OdsSheet(odsHeader + OdsRow({{"office:value-type=\"string\" office:string-value=\"张三\"", ""},
                                          {"office:value-type=\"date\" office:date-value=\"2026-12-17\"", ""},
                                          {"office:value-type=\"float\" office:value=\"100080\"", ""},
                                          {"office:value-type=\"boolean\" office:boolean-value=\"true\"", ""},
                                          {"office:value-type=\"time\" office:time-value=\"PT13H05M00S\"", ""}}))),
       "",
       {{2, {"张三", "2026-12-17", "100080", "TRUE", "13:05:00"}}},
       ""},
      {"an .ods formula without its value",
       Bytes(OdsSheet(odsHeader + OdsRow({{"office:value-type=\"string\"", "<text:p>张三</text:p>"},
                                          {"table:formula=\"of:=[.A1]\" office:value-type=\"string\"", ""}}))),
       "",
       {},
       "list:Sheet1:B2: the cell holds a formula without its value; open the file in a spreadsheet program and "
       "save it again"},
  };
  // The refused cases expect no rows, so the row holding the refused cell is never returned.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = ReadSheet(c.bytes, c.sheet);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.rows, c.rows);
  }
}

// The bytes of a zip archive with the headers of the member name changed at
// a field (its offset in the local and in the central header): what no
// writer makes, but a damaged or hostile file holds.
std::string Patched(std::string bytes, const std::string& name, std::size_t local, std::size_t central,
                    const std::string& field) {
  // Local headers begin PK\x03\x04 with the name from byte 30, and central headers begin
  // PK\x01\x02 with it from byte 46; every header whose name matches gets the field written at the
  // offset given for its kind.
  for (const auto& [signature, offset, nameAt] : {std::tuple{std::string("PK\x03\x04"), local, std::size_t{30}},
                                                  std::tuple{std::string("PK\x01\x02"), central, std::size_t{46}}}) {
    // The search steps one byte past each find, so every signature is tried, and one met by chance
    // inside packed data is changed only if the name also follows it.
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
      if (bytes.compare(at + nameAt, name.size(), name) == 0) bytes.replace(at + offset, field.size(), field);
    }
  }
  return bytes;
}

// Every part is read to its end, where libzip checks it, and libzip's reason
// for refusing one is passed on.
TEST(Spreadsheet, ArchivesAreReadAsEveryReaderReadsThem) {
  // The same small list is written as both kinds, and bytes is the .ods archive that the header
  // patches work on.
  const test::ZipParts ods = test::Ods({{"Name1"}, {"张三"}});
  const std::string bytes = Bytes(ods);
  const std::string xlsx = Bytes(test::Xlsx({{"Name1"}, {"张三"}}));
  // A second content.xml, written under a name of the same length.
  test::ZipParts twice = ods;
  // Because the name has the same length, renaming its headers back later leaves every offset in
  // the archive right.
  twice.emplace_back("content.xmX", Replaced(ods[1].second, "张三", "李四"));
  test::ZipParts cased = ods;
  // A name that differs from content.xml only by case still counts as a second part of that name.
  cased.emplace_back("Content.xml", ods[1].second);
  // The offsets follow the zip headers: 14 and 16 hold the CRC in the local and the central
  // header, 6 and 8 the flags whose low bit marks encryption, and 8 and 10 the method, 9 being
  // deflate64. The nested Replaced renames the local header first, then the central one. The cut
  // </sst> is found only because the part is read to its end.
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"a CRC that does not match", Patched(bytes, "content.xml", 14, 16, "\xde\xad"),
       "list: the spreadsheet's content.xml is damaged: CRC error"},
      {"two parts of one name",
       Replaced(Replaced(Bytes(twice), "content.xmX", "content.xml"), "content.xmX", "content.xml"),
       "list: the spreadsheet holds two parts named content.xml"},
      {"two parts of one name but for case", Bytes(cased), "list: the spreadsheet holds two parts named Content.xml"},
      {"shared strings whose CRC does not match", Patched(xlsx, "xl/sharedStrings.xml", 14, 16, "\xde\xad"),
       "list: the spreadsheet's xl/sharedStrings.xml is damaged: CRC error"},
      {"shared strings that end before their end, past the strings used",
       Bytes(WithPart(test::Xlsx({{"Name1"}, {"张三"}}), "xl/sharedStrings.xml", "</sst>", "")),
       "list: the spreadsheet's xl/sharedStrings.xml is not valid XML at line 1: no element found"},
      {"an encrypted part", Patched(bytes, "content.xml", 6, 8, "\x01"),
       "list: the spreadsheet's content.xml is encrypted (No password provided); save the file without a password"},
      {"a part packed with deflate64", Patched(bytes, "content.xml", 8, 10, "\x09"),
       "list: the spreadsheet's content.xml is packed by a method that cannot be unpacked (Compression method not "
       "supported); save the file again from the spreadsheet program"},
  };
  // Where libzip gives a reason of its own, its text is passed through, in brackets for encryption
  // and method.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadSheet(c.bytes).error, c.error);
  }
}

// Letters that do not pack: a part as large in the archive as unpacked.
std::string Noise(std::size_t size) {
  // A fixed seed gives the same letters on each run; each step is a linear congruential update,
  // and each letter comes from the new state mod 26.
  std::string text(size, 'a');
  std::uint32_t state = 12345;
  for (char& c : text) c = static_cast<char>('a' + (state = state * 1103515245 + 12345) % 26);
  return text;
}

// A small archive is refused or read in bounded time and memory, whatever
// it holds: each bound refuses by name before the work it would cost.
TEST(Spreadsheet, HostileArchivesAreRefusedByTheirBound) {
  // content.xml is cut before </office:spreadsheet> with table S left open, so no case's document
  // ever ends, and each must be refused by its bound before the end is reached.
  const std::string whole = OdsContent("<table:table table:name=\"S\">");
  const std::string open = whole.substr(0, whole.find("</office:spreadsheet>"));
  const auto content = [&](const std::string& inside) { return Bytes({{"content.xml", open + inside}}); };
  std::string rows;
  while (rows.size() < (std::size_t{20} << 20)) rows += "<table:table-row/>";
  std::string nested;
  // 300000 open elements, far past the bound of 256 deep.
  for (int i = 0; i < 300000; ++i) nested += "<a>";
  std::string attributes = "<table:table-row";
  // 40000 attributes, each with its own name, past the bound of 1000.
  for (int i = 0; i < 40000; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  // Noise does not pack, so its 200000 bytes pass the 100000 bound without first breaking the
  // ratio bound. A 1200000-byte attribute passes the 1048576-byte tag bound, but the same length
  // as a cell's text is refused at S:A1 as a value over 4096 bytes.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t listBytes;
    std::string error;
  } cases[] = {
      {"a part that packs far better than any sheet", content(rows), std::size_t{1} << 30,
       "list: the spreadsheet's content.xml unpacks to more than 100 times its packed size, which no spreadsheet "
       "program writes"},
      {"a part larger than the list may be", content(Noise(200000)), 100000,
       "list: the spreadsheet's content.xml unpacks to more than 100000 bytes"},
      {"a tag that the XML reader would hold whole", content("<table:table-row a=\"" + Noise(1200000) + "\"/>"),
       std::size_t{1} << 30, "list: the spreadsheet's content.xml holds a text or tag of more than 1048576 bytes"},
      {"a text longer than a value may be",
       content("<table:table-row><table:table-cell><text:p>" + Noise(1200000) +
               "</text:p></table:table-cell></table:table-row>"),
       std::size_t{1} << 30, "list:S:A1: a value is longer than 4096 bytes"},
      {"elements nested deeper than any sheet's", content(nested), std::size_t{1} << 30,
       "list: the spreadsheet's content.xml nests its elements more than 256 deep"},
      {"an element with too many attributes", content(attributes + "/>"), std::size_t{1} << 30,
       "list: the spreadsheet's content.xml gives an element more than 1000 attributes"},
      {"a document type", Bytes({{"content.xml", "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\">]>" + open}}),
       std::size_t{1} << 30, "list: the spreadsheet's content.xml declares a document type, which no spreadsheet has"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each archive stays under 1 MiB, so every bound is reached from a small file.
    EXPECT_LT(c.bytes.size(), 1u << 20);
    AddressListLimits limits;
    // Most cases set listBytes to 1 GiB, so that only the bound under test can refuse.
    limits.listBytes = c.listBytes;
    EXPECT_EQ(ReadSheet(c.bytes, "", limits).error, c.error);
  }
}

// Row numbers stop at the sheet's last row, however many rows a sheet says
// it repeats: past it a row with values is refused, never numbered again
// from the start.
TEST(Spreadsheet, RowsPastTheLastRowAreRefused) {
  const std::string name = OdsRow({{"office:value-type=\"string\"", "<text:p>Name1</text:p>"}});
  const std::string cell = "<table:table-cell office:value-type=\"string\"><text:p>张三</text:p></table:table-cell>";
  const std::string header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name1</t></is></c></row>";
  // Only the row number varies, and the cell carries no reference of its own.
  const auto xlsxRow = [](const std::string& number) {
    return "<row r=\"" + number + "\"><c t=\"inlineStr\"><is><t>张三</t></is></c></row>";
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"blank rows repeated 2^64-1 times",
       Bytes(OdsSheet(name +
                      "<table:table-row table:number-rows-repeated=\"18446744073709551615\"><table:table-cell/>"
                      "</table:table-row><table:table-row>" +
                      cell + "</table:table-row>"))},
      {"a row repeated 2^64-1 times",
       Bytes(OdsSheet(name + "<table:table-row table:number-rows-repeated=\"18446744073709551615\">" + cell +
                      "</table:table-row>"))},
      {"an .xlsx row past the last", Bytes(XlsxSheet(header + xlsxRow("1048577")))},
      {"an .xlsx row numbered 2^64-1", Bytes(XlsxSheet(header + xlsxRow("18446744073709551615")))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadSheet(c.bytes).error, "list:Sheet1:1048577: the sheet has more than 1048576 rows");
  }
}

// Each part is unpacked once and kept: what the archive's bytes become
// after the list is opened changes nothing of any pass.
TEST(Spreadsheet, PartsAreUnpackedOnceAndKept) {
  // The postcodes are # numbers of six digits, so they need no format and read back as their
  // digits without the #.
  Rows rows = {{"Name1", "Postcode1"}};
  for (int i = 0; i < 50; ++i) rows.push_back({"收件人" + std::to_string(i), "#" + std::to_string(100000 + i)});
  for (const auto& [kind, parts] : {std::pair{"xlsx", test::Xlsx(rows)}, std::pair{"ods", test::Ods(rows)}}) {
    SCOPED_TRACE(kind);
    std::string bytes = Bytes(parts);
    auto opened = SpreadsheetFromBytes(bytes, "");
    ASSERT_TRUE(opened);
    ASSERT_TRUE(std::holds_alternative<AddressListReader>(*opened));
    // Zeroing the archive's bytes after opening shows that the reader holds its own unpacked
    // parts.
    std::fill(bytes.begin(), bytes.end(), '\0');
    auto& reader = std::get<AddressListReader>(*opened);
    // Two passes over the one reader, with a rewind after each, must each return every row.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      std::size_t count = 0;
      for (AddressList::Row row; reader.Next(row); ++count) {
        // count indexes the written rows past the header, so the order of the rows is checked too.
        ASSERT_EQ(FromTexts(row.values.at(0)), rows[count + 1][0]);
        ASSERT_EQ(FromTexts(row.values.at(1)), rows[count + 1][1].substr(1));
      }
      EXPECT_FALSE(reader.error());
      EXPECT_EQ(count, rows.size() - 1);
      // A false Rewind result, like a false error(), marks success, and the next pass starts again
      // from the first data row.
      ASSERT_FALSE(reader.Rewind());
    }
  }
}

}  // namespace
}  // namespace quillora
