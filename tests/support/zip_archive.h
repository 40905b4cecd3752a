#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillora::test {

// A zip archive of these parts (name, content), written by libzip: the
// spreadsheets of the tests, made where they are used.
using ZipParts = std::vector<std::pair<std::string, std::string>>;
void WriteZip(const std::string& path, const ZipParts& parts);
std::string ZipBytes(const ZipParts& parts);

// A workbook whose first sheet holds these rows, cells from column A (""
// for none): "#12345|000000" is the number 12345 in that number format,
// "#12345" a number in General, anything else a text. A second sheet,
// "Notes", has one envelope.
ZipParts Xlsx(const std::vector<std::vector<std::string>>& rows, const std::string& sheetName = "Sheet1");
// The same as an OpenDocument spreadsheet; a number cell shows the text
// after '|' ("#10010|010010"), or its digits; a second sheet "Notes".
ZipParts Ods(const std::vector<std::vector<std::string>>& rows, const std::string& sheetName = "Sheet1");

}  // namespace quillora::test
