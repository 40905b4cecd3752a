/*
 * Builds zip archives with libzip from (name, content) parts, into a file or into a string, and
 * builds the parts of two small spreadsheets from rows of cell strings. Xlsx and Ods read cells
 * the same way: empty is no value, a leading '#' marks a number whose digits run to an optional
 * '|', anything else is text. Both add a fixed second sheet named Notes.
 */
#include "support/zip_archive.h"

#include <zip.h>

#include <map>
#include <stdexcept>

namespace quillora::test {

namespace {

// The buffer source points at each content without copying or freeing it (last argument 0), so
// parts must outlive zip_close, as they do in both callers. On failure the archive is discarded
// unwritten, and a source it never took is freed.
void Add(zip_t* zip, const ZipParts& parts, const std::string& path) {
  for (const auto& [name, content] : parts) {
    zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      zip_discard(zip);
      throw std::runtime_error("cannot add " + name + " to " + path);
    }
  }
}

}  // namespace

void WriteZip(const std::string& path, const ZipParts& parts) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("cannot make " + path);
  Add(zip, parts, path);
  // zip_close writes the archive; when it fails the handle stays open, so it is discarded here.
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    throw std::runtime_error("cannot write " + path);
  }
}

std::string ZipBytes(const ZipParts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!zip) throw std::runtime_error("cannot make a zip archive in memory");
  // zip_close would free the source with the archive; this extra reference keeps it alive for
  // reading the bytes back, and the last zip_source_free drops it.
  zip_source_keep(source);
  Add(zip, parts, "memory");
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    zip_source_free(source);
    throw std::runtime_error("cannot write a zip archive in memory");
  }
  std::string bytes;
  // Reads the finished archive in 8 KiB pieces; if the source cannot be opened the result is
  // empty.
  if (zip_source_open(source) == 0) {
    char buffer[8192];
    for (zip_int64_t n; (n = zip_source_read(source, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    zip_source_close(source);
  }
  zip_source_free(source);
  return bytes;
}

namespace {

// Escapes the characters that would break XML text or double-quoted attributes; everything else,
// '>' included, passes unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Bijective base 26: index 0 gives A and 25 gives Z; 26 makes c=27, last letter A, then c=1,
// another A, so AA; 701 gives ZZ.
std::string Column(std::size_t index) {  // from 0
  std::string letters;
  for (std::size_t c = index + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters;
}

}  // namespace

ZipParts Xlsx(const std::vector<std::vector<std::string>>& rows, const std::string& sheetName) {
  // Each distinct code gets the next index in first-seen order; emplace keeps an existing entry,
  // so a repeated code reuses its index.
  std::map<std::string, int> formats;  // code -> style index from 1
  std::vector<std::string> shared;
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string number = std::to_string(r + 1);
    sheet += "<row r=\"" + number + "\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& value = rows[r][c];
      // An empty value writes no cell; the r reference keeps later cells in their columns, and the
      // row element is written even when it holds none.
      if (value.empty()) continue;
      const std::string ref = Column(c) + number;
      if (value.starts_with("#")) {
        const std::size_t bar = value.find('|');
        // For "#12345|000000" bar is 6, so digits is "12345" and the code "000000"; without '|'
        // the rest is taken whole and the cell keeps the General style.
        const std::string digits = value.substr(1, bar == std::string::npos ? std::string::npos : bar - 1);
        std::string style;
        if (bar != std::string::npos) {
          const int index = formats.emplace(value.substr(bar + 1), static_cast<int>(formats.size()) + 1).first->second;
          style = " s=\"" + std::to_string(index) + "\"";
        }
        sheet += "<c r=\"" + ref + "\"" + style + "><v>" + digits + "</v></c>";
      } else {
        // Every text cell adds its own shared string, repeats included, and refers to it by
        // position.
        shared.push_back(value);
        sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(shared.size() - 1) + "</v></c>";
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  std::string strings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (const std::string& s : shared) strings += "<si><t xml:space=\"preserve\">" + Escaped(s) + "</t></si>";
  strings += "</sst>";
  std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>";
  // The map is walked in code order, so byIndex restores index order: with "000000" seen before
  // "0.00", the map visits "0.00" (index 2) first, yet cellXfs entry 1 still gets id 164.
  std::vector<std::string> byIndex(formats.size() + 1);
  for (const auto& [code, index] : formats) {
    styles += "<numFmt numFmtId=\"" + std::to_string(163 + index) + "\" formatCode=\"" + Escaped(code) + "\"/>";
    byIndex[static_cast<std::size_t>(index)] = std::to_string(163 + index);
  }
  // cellXfs is positional: entry 0 is the unstyled default and entry i uses format id 163+i,
  // matching s="i" on the cells.
  styles += "</numFmts><cellXfs><xf numFmtId=\"0\"/>";
  for (std::size_t i = 1; i < byIndex.size(); ++i)
    styles += "<xf numFmtId=\"" + byIndex[i] + "\" applyNumberFormat=\"1\"/>";
  styles += "</cellXfs></styleSheet>";
  // rId1 names its target relative to the workbook's folder and rId2 by a path from the package
  // root; the Content_Types part lists no types.
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
       "<sheet name=\"" +
           Escaped(sheetName) +
           "\" sheetId=\"1\" r:id=\"rId1\"/>"
           "<sheet name=\"Notes\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"/xl/worksheets/notes.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet},
      {"xl/worksheets/notes.xml",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
       "<c r=\"A1\" t=\"inlineStr\"><is><t>Name1</t></is></c></row><row r=\"3\"><c r=\"A3\" "
       "t=\"inlineStr\"><is><t>from notes</t></is></c></row>"
       "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml", strings},
      {"xl/styles.xml", styles},
  };
}

ZipParts Ods(const std::vector<std::vector<std::string>>& rows, const std::string& sheetName) {
  std::string table = "<table:table table:name=\"" + Escaped(sheetName) + "\">";
  for (const auto& row : rows) {
    table += "<table:table-row>";
    for (const std::string& value : row) {
      // Cells here carry no position, so an empty value still writes an empty cell to keep the
      // next ones in their columns.
      if (value.empty()) {
        table += "<table:table-cell/>";
      } else if (value.starts_with("#")) {
        const std::size_t bar = value.find('|');
        const std::string digits = value.substr(1, bar == std::string::npos ? std::string::npos : bar - 1);
        // For "#10010|010010" the stored value is 10010 and the shown text 010010; without '|' the
        // digits are shown.
        const std::string shown = bar == std::string::npos ? digits : value.substr(bar + 1);
        table += "<table:table-cell office:value-type=\"float\" office:value=\"" + digits + "\"><text:p>" + shown +
                 "</text:p></table:table-cell>";
      } else {
        table +=
            "<table:table-cell office:value-type=\"string\"><text:p>" + Escaped(value) + "</text:p></table:table-cell>";
      }
    }
    // Empty cells to the sheet's edge, as LibreOffice writes them.
    table += "<table:table-cell table:number-columns-repeated=\"16380\"/></table:table-row>";
  }
  // One trailing row repeated 1048000 times with 16384 empty columns each, so the declared sheet
  // is far larger than the rows given.
  table +=
      "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>" +
      table +
      "<table:table table:name=\"Notes\"><table:table-row><table:table-cell "
      "office:value-type=\"string\"><text:p>Name1</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>from "
      "notes</text:p></table:table-cell></table:table-row></table:table>"
      "</office:spreadsheet></office:body></office:document-content>";
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
}

}  // namespace quillora::test
