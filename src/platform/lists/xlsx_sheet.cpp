/*
 * Reads one worksheet of an .xlsx workbook row by row. XlsxSheet maps relationship ids to part
 * targets and walks the workbook's sheet entries to pick the named sheet or the first one not
 * hidden. XlsxRows reads the shared strings and the cell styles once, when it is built. Each
 * Rewind reopens the sheet part at sheetData, and each Next yields the next non-blank row. Every
 * cell becomes text by its type attribute: shared strings are looked up by index, and numbers are
 * shown through the format their style names.
 */
#include "platform/lists/xlsx_sheet.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "platform/lists/shared_strings.h"
#include "platform/lists/sheet_cells.h"
#include "platform/lists/xml_part.h"

namespace quillora::lists {
namespace {

// The number formats of a workbook, by style index.
struct Styles {
  std::vector<std::string> formats;  // of each cell style

  std::optional<std::string> Format(std::size_t style) const {
    // Without a style list, style 0 reads as General; any other index past the list gives nullopt,
    // which Cell refuses.
    if (style >= formats.size()) return style == 0 ? std::optional<std::string>("General") : std::nullopt;
    return formats[style];
  }
};

Styles ReadStyles(SheetArchive& archive, std::size_t limit) {
  Styles styles;
  if (!archive.Has("xl/styles.xml")) return styles;
  // The built-in formats a list's cells take; the others are not read.
  std::map<std::string, std::string> codes = {{"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"49", "@"}};
  XmlPart part(archive.Part("xl/styles.xml", limit));
  bool inCellFormats = false;
  for (auto token = part.Next(); token != XmlPart::Token::kEndOfDocument; token = part.Next()) {
    const std::string_view name = part.name();
    if (token == XmlPart::Token::kStart && name == "numFmt") {
      codes[part.Attribute("numFmtId")] = part.Attribute("formatCode");
    } else if (name == "cellXfs") {
      // The flag is set at cellXfs' start and cleared at its end. xf elements outside it, such as
      // cellStyleXfs, are not counted, so the position in formats equals the style index.
      inCellFormats = token == XmlPart::Token::kStart;
    } else if (token == XmlPart::Token::kStart && inCellFormats && name == "xf") {
      const auto code = codes.find(part.Attribute("numFmtId"));
      // An id with no known code is kept as a label naming it, which the refusal message in Cell
      // shows.
      styles.formats.push_back(code == codes.end() ? "(built-in " + part.Attribute("numFmtId") + ")" : code->second);
      if (styles.formats.size() > SharedStrings::kMaxBytes / 64) {
        Fail(0, 0, Message("the spreadsheet has too many cell styles"));
      }
    }
  }
  return styles;
}

class XlsxRows : public RecordReader {
 public:
  XlsxRows(SheetArchive& archive, std::string part, AddressListLimits limits)
      : archive_(archive),
        part_(std::move(part)),
        limits_(limits),
        strings_(archive, limits.listBytes, limits.valueBytes),
        styles_(ReadStyles(archive, limits.listBytes)) {}

  // Each pass parses the part anew from its start. A sheet without sheetData ends at once.
  void Rewind() override {
    xml_.emplace(archive_.Part(part_, limits_.listBytes));
    row_ = 0;
    ended_ = !xml_->To("sheetData");
  }

  bool Next(Record& record, std::size_t maxKept) override {
    RowCells cells(record, maxKept, limits_.valueBytes);
    // Blank rows return false with ended_ still false, so the loop moves past them to the next
    // row.
    while (!ended_) {
      if (Row(cells)) return true;
    }
    return false;
  }

 private:
  // The next row, false when it is blank or there is none.
  bool Row(RowCells& cells) {
    XmlPart& xml = *xml_;
    if (!xml.ToWithin("row", "sheetData")) {
      ended_ = true;
      strings_.Finish();  // all read, and checked to their end
      return false;
    }
    // Row numbers must rise; a row without r follows the previous one. For example, r=2 followed
    // by a row without r gives 3, and a later r=3 is refused as out of order.
    const auto number = Whole(xml.Attribute("r"));
    if (number && *number <= row_) Fail(row_, 0, Message("the sheet's rows are out of order"));
    row_ = number ? *number : row_ + 1;
    if (row_ > kMaxRow) Fail(kMaxRow + 1, 0, Message("the sheet has more than %1 rows", {std::to_string(kMaxRow)}));
    cells.Start(row_);
    std::size_t column = 0;
    for (;;) {
      const auto token = xml.Next();
      if (token == XmlPart::Token::kEndOfDocument) Fail(row_, 0, Message("the sheet ends inside a row"));
      if (token == XmlPart::Token::kEnd && xml.name() == "row") break;
      if (token != XmlPart::Token::kStart || xml.name() != "c") continue;
      const std::string ref = xml.Attribute("r");
      // A cell without r takes the next column. A reference must land past the previous cell, and
      // a column of 0 is refused.
      const std::size_t at = ref.empty() ? column + 1 : ColumnOf(ref);
      if (at == 0 || at <= column) Fail(row_, column + 1, Message("the cell '%1' is out of place", {Excerpt(ref)}));
      if (at > kMaxColumn) {
        Fail(row_, column, Message("the row has more than %1 columns", {std::to_string(kMaxColumn)}));
      }
      column = at;
      Cell(cells, column);
    }
    // A row with no cells put counts as blank.
    if (cells.record().count == 0) return false;
    return true;
  }

  // The cell just started, at column.
  void Cell(RowCells& cells, std::size_t column) {
    XmlPart& xml = *xml_;
    const std::string type = xml.Attribute("t"), style = xml.Attribute("s");
    std::string stored, inline_;
    bool saved = false, formula = false;
    std::string* current = nullptr;  // what the text read goes to
    // The cell's children: its formula, its value, or its inline string's texts.
    for (int depth = 1, phonetic = 0; depth > 0;) {
      const auto inner = xml.Next();
      const std::string_view name = xml.name();
      if (inner == XmlPart::Token::kStart) {
        ++depth;
        if (name == "rPh") ++phonetic;
        if (name == "v") saved = true;
        if (name == "f") formula = true;
        current = name == "v" ? &stored : name == "t" && phonetic == 0 ? &inline_ : nullptr;
      } else if (inner == XmlPart::Token::kEnd) {
        --depth;
        if (name == "rPh") --phonetic;
        current = nullptr;
      } else if (inner == XmlPart::Token::kText && current) {
        // Appending stops once the text exceeds valueBytes, so a value grows past the limit by at
        // most one text piece.
        if (current->size() <= limits_.valueBytes) AppendText(*current, xml.text());
      } else if (inner == XmlPart::Token::kEndOfDocument) {
        Fail(row_, column, Message("the sheet ends inside a cell"));
      }
    }
    // An inlineStr cell keeps its text in the cell itself, so it needs no saved value.
    if (formula && !saved && type != "inlineStr") {
      // Written by a program that computes nothing: what it shows is unknown.
      Fail(row_, column,
           Message("the cell holds a formula without its value; open the file in a spreadsheet program and save it "
                   "again"));
    }
    if (type == "s") {
      const auto index = Whole(stored);
      auto text = index ? strings_.At(*index, row_, column) : std::nullopt;
      if (!text) Fail(row_, column, Message("the cell names no shared string"));
      cells.Put(column, std::move(*text), false);
    } else if (type == "inlineStr") {
      cells.Put(column, inline_, false);
    } else if (type == "str" || type == "d") {
      cells.Put(column, stored, false);
    } else if (type == "b") {
      // Any saved value other than "1" reads as FALSE.
      cells.Put(column, stored == "1" ? "TRUE" : "FALSE", false);
    } else if (type == "e") {
      Fail(row_, column, Message("the cell holds the error %1", {Excerpt(stored)}));
    } else if (!stored.empty()) {
      const auto value = StoredNumber(stored);
      if (!value || (type != "" && type != "n")) {
        Fail(row_, column, Message("the cell's value '%1' is not a number", {Excerpt(stored)}));
      }
      // An empty s means style 0. A non-numeric s maps to formats.size(), past the last style,
      // which Format refuses unless the list is empty; then it maps to 0 and reads as General.
      const auto format = styles_.Format(Whole(style).value_or(style.empty() ? 0 : styles_.formats.size()));
      const auto shown = format ? ShowNumber(*value, *format) : std::nullopt;
      if (!shown) {
        Fail(row_, column,
             Message("the cell shows its number in a format that is not read (%1); format the cell as text",
                     {Excerpt(format.value_or("?"))}));
      }
      // Numbers are put with the number flag set, unlike every other type.
      cells.Put(column, *shown, true);
    }
  }

  SheetArchive& archive_;
  std::string part_;
  AddressListLimits limits_;
  SharedStrings strings_;
  Styles styles_;
  std::optional<XmlPart> xml_;
  std::size_t row_ = 0;
  bool ended_ = true;
};

}  // namespace

std::unique_ptr<RecordReader> XlsxSheet(SheetArchive& archive, const std::string& wanted, AddressListLimits limits,
                                        std::string& sheet) {
  // Relationship ids map to part targets. The workbook's r:id attribute is read as "id" because
  // XmlPart drops prefixes.
  std::map<std::string, std::string> targets;
  {
    XmlPart rels(archive.Part("xl/_rels/workbook.xml.rels", limits.listBytes));
    while (rels.To("Relationship")) targets[rels.Attribute("Id")] = rels.Attribute("Target");
  }
  std::vector<std::string> names;
  std::string part;
  XmlPart workbook(archive.Part("xl/workbook.xml", limits.listBytes));
  while (workbook.To("sheet")) {
    const std::string name = workbook.Attribute("name"), state = workbook.Attribute("state");
    names.push_back(name);
    // Hidden sheets are not shown, so not taken unless named.
    const bool shown = state.empty() || state == "visible";
    // The first sheet that matches wins, yet names still collects every sheet for the refusal
    // message.
    if (!part.empty() || !(wanted.empty() ? shown : wanted == name)) continue;
    const std::string target = targets[workbook.Attribute("id")];
    // An absolute target such as "/xl/worksheets/a.xml" loses its slash; a relative one such as
    // "worksheets/a.xml" becomes "xl/worksheets/a.xml".
    part = target.starts_with("/") ? target.substr(1) : "xl/" + target;
    sheet = name;
  }
  if (part.empty()) RefuseSheetChoice(wanted, names);
  return std::make_unique<XlsxRows>(archive, std::move(part), limits);
}

}  // namespace quillora::lists
