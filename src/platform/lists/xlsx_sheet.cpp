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
  for (auto token = part.Next(); token != QXmlStreamReader::EndDocument; token = part.Next()) {
    const QStringView name = part.xml().name();
    if (token == QXmlStreamReader::StartElement && name == u"numFmt") {
      codes[part.Attribute(u"numFmtId")] = part.Attribute(u"formatCode");
    } else if (name == u"cellXfs") {
      inCellFormats = token == QXmlStreamReader::StartElement;
    } else if (token == QXmlStreamReader::StartElement && inCellFormats && name == u"xf") {
      const auto code = codes.find(part.Attribute(u"numFmtId"));
      styles.formats.push_back(code == codes.end() ? "(built-in " + part.Attribute(u"numFmtId") + ")" : code->second);
      if (styles.formats.size() > SharedStrings::kMaxBytes / 64) {
        Fail(0, 0, Message("the spreadsheet has too many cell styles"));
      }
    }
  }
  return styles;
}

class XlsxRows : public RecordReader {
 public:
  XlsxRows(SheetArchive& archive, std::string part, SharedStrings strings, Styles styles, AddressListLimits limits)
      : archive_(archive),
        part_(std::move(part)),
        strings_(std::move(strings)),
        styles_(std::move(styles)),
        limits_(limits) {}

  void Rewind() override {
    xml_.emplace(archive_.Part(part_, limits_.listBytes));
    row_ = 0;
    ended_ = !xml_->To(u"sheetData");
  }

  bool Next(Record& record, std::size_t maxKept) override {
    RowCells cells(record, maxKept, limits_.valueBytes);
    while (!ended_) {
      if (Row(cells)) return true;
    }
    return false;
  }

 private:
  // The next row, false when it is blank or there is none.
  bool Row(RowCells& cells) {
    XmlPart& xml = *xml_;
    if (!xml.ToWithin(u"row", u"sheetData")) {
      ended_ = true;
      return false;
    }
    const auto number = Whole(xml.Attribute(u"r"));
    if (number && *number <= row_) Fail(row_, 0, Message("the sheet's rows are out of order"));
    row_ = number ? *number : row_ + 1;
    if (row_ > kMaxRow) Fail(kMaxRow + 1, 0, Message("the sheet has more than %1 rows", {std::to_string(kMaxRow)}));
    cells.Start(row_);
    std::size_t column = 0;
    for (;;) {
      const auto token = xml.Next();
      if (token == QXmlStreamReader::EndDocument) Fail(row_, 0, Message("the sheet ends inside a row"));
      if (token == QXmlStreamReader::EndElement && xml.xml().name() == u"row") break;
      if (token != QXmlStreamReader::StartElement || xml.xml().name() != u"c") continue;
      const std::string ref = xml.Attribute(u"r");
      const std::size_t at = ref.empty() ? column + 1 : ColumnOf(ref);
      if (at == 0 || at <= column) Fail(row_, column + 1, Message("the cell '%1' is out of place", {Excerpt(ref)}));
      if (at > kMaxColumn) {
        Fail(row_, column, Message("the row has more than %1 columns", {std::to_string(kMaxColumn)}));
      }
      column = at;
      Cell(cells, column);
    }
    if (cells.record().count == 0) return false;
    return true;
  }

  // The cell just started, at column.
  void Cell(RowCells& cells, std::size_t column) {
    XmlPart& xml = *xml_;
    const std::string type = xml.Attribute(u"t"), style = xml.Attribute(u"s");
    std::string stored, inline_;
    bool saved = false, formula = false;
    std::string* current = nullptr;  // what the text read goes to
    // The cell's children: its formula, its value, or its inline string's texts.
    for (int depth = 1, phonetic = 0; depth > 0;) {
      const auto inner = xml.Next();
      const QStringView name = xml.xml().name();
      if (inner == QXmlStreamReader::StartElement) {
        ++depth;
        if (name == u"rPh") ++phonetic;
        if (name == u"v") saved = true;
        if (name == u"f") formula = true;
        current = name == u"v" ? &stored : name == u"t" && phonetic == 0 ? &inline_ : nullptr;
      } else if (inner == QXmlStreamReader::EndElement) {
        --depth;
        if (name == u"rPh") --phonetic;
        current = nullptr;
      } else if (inner == QXmlStreamReader::Characters && current) {
        if (current->size() <= limits_.valueBytes) AppendText(*current, xml.xml().text());
      } else if (inner == QXmlStreamReader::EndDocument) {
        Fail(row_, column, Message("the sheet ends inside a cell"));
      }
    }
    if (formula && !saved && type != "inlineStr") {
      // Written by a program that computes nothing: what it shows is unknown.
      Fail(row_, column,
           Message("the cell holds a formula without its value; open the file in a spreadsheet program and save it "
                   "again"));
    }
    if (type == "s") {
      const auto index = Whole(stored);
      if (!index || *index >= strings_.size()) Fail(row_, column, Message("the cell names no shared string"));
      cells.Put(column, strings_.At(*index, row_, column), false);
    } else if (type == "inlineStr") {
      cells.Put(column, inline_, false);
    } else if (type == "str" || type == "d") {
      cells.Put(column, stored, false);
    } else if (type == "b") {
      cells.Put(column, stored == "1" ? "TRUE" : "FALSE", false);
    } else if (type == "e") {
      Fail(row_, column, Message("the cell holds the error %1", {Excerpt(stored)}));
    } else if (!stored.empty()) {
      const auto value = StoredNumber(stored);
      if (!value || (type != "" && type != "n")) {
        Fail(row_, column, Message("the cell's value '%1' is not a number", {Excerpt(stored)}));
      }
      const auto format = styles_.Format(Whole(style).value_or(style.empty() ? 0 : styles_.formats.size()));
      const auto shown = format ? ShowNumber(*value, *format) : std::nullopt;
      if (!shown) {
        Fail(row_, column,
             Message("the cell shows its number in a format that is not read (%1); format the cell as text",
                     {Excerpt(format.value_or("?"))}));
      }
      cells.Put(column, *shown, true);
    }
  }

  SheetArchive& archive_;
  std::string part_;
  SharedStrings strings_;
  Styles styles_;
  AddressListLimits limits_;
  std::optional<XmlPart> xml_;
  std::size_t row_ = 0;
  bool ended_ = true;
};

}  // namespace

std::unique_ptr<RecordReader> XlsxSheet(SheetArchive& archive, const std::string& wanted, AddressListLimits limits,
                                        std::string& sheet) {
  std::map<std::string, std::string> targets;
  {
    XmlPart rels(archive.Part("xl/_rels/workbook.xml.rels", limits.listBytes));
    while (rels.To(u"Relationship")) targets[rels.Attribute(u"Id")] = rels.Attribute(u"Target");
  }
  std::vector<std::string> names;
  std::string part;
  XmlPart workbook(archive.Part("xl/workbook.xml", limits.listBytes));
  while (workbook.To(u"sheet")) {
    const std::string name = workbook.Attribute(u"name"), state = workbook.Attribute(u"state");
    names.push_back(name);
    // Hidden sheets are not shown, so not taken unless named.
    const bool shown = state.empty() || state == "visible";
    if (!part.empty() || !(wanted.empty() ? shown : wanted == name)) continue;
    const std::string target = targets[workbook.Attribute(u"id")];
    part = target.starts_with("/") ? target.substr(1) : "xl/" + target;
    sheet = name;
  }
  if (part.empty()) RefuseSheetChoice(wanted, names);
  auto strings = ReadSharedStrings(archive, limits.listBytes, limits.valueBytes);
  auto styles = ReadStyles(archive, limits.listBytes);
  return std::make_unique<XlsxRows>(archive, std::move(part), std::move(strings), std::move(styles), limits);
}

}  // namespace quillora::lists
