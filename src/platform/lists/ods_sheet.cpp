/*
 * Reads one table of an OpenDocument spreadsheet's content.xml as records, one for each row that
 * has a value. OdsSheet walks the part once, noting table styles that set display to false, and
 * picks the first table without such a style, or the table named wanted. OdsRows then gets the
 * parser, left at that table, and the count of tables before it. A cell's text comes from its
 * paragraphs, or else from its stored value, and repeated rows and columns are spread out.
 */
#include "platform/lists/ods_sheet.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/base/message.h"
#include "platform/lists/sheet_cells.h"
#include "platform/lists/xml_part.h"

namespace quillora::lists {
namespace {

constexpr char kPart[] = "content.xml";

// "PT13H05M00S" as a clock shows it, 13:05:00; anything else as written.
std::string ShownTime(const std::string& value) {
  // Needs all four conversions, ending in 'S' or '.': "PT01H02M03.5S" shows as 01:02:03, with the
  // fraction dropped.
  unsigned hours = 0, minutes = 0, seconds = 0;
  char end = 0;
  if (std::sscanf(value.c_str(), "PT%uH%uM%u%c", &hours, &minutes, &seconds, &end) == 4 && hours < 1000000 &&
      minutes < 60 && seconds < 60 && (end == 'S' || end == '.')) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, seconds);
    return text;
  }
  return value;
}

class OdsRows : public RecordReader {
 public:
  // xml is at the start of the table, the index-th of the part.
  OdsRows(SheetArchive& archive, std::unique_ptr<XmlPart> xml, std::size_t index, AddressListLimits limits)
      : archive_(archive), index_(index), limits_(limits), xml_(std::move(xml)), fresh_(true) {}

  // The first call keeps xml_, which is already at the table; each later call reopens the part and
  // steps over index_ tables to reach the same one again.
  void Rewind() override {
    row_ = 0;
    repeats_ = 0;
    ended_ = false;
    if (std::exchange(fresh_, false)) return;
    xml_ = std::make_unique<XmlPart>(archive_.Part(kPart, limits_.listBytes));
    for (std::size_t i = 0;; ++i) {
      if (!xml_->To("table")) Fail(0, 0, Message("the spreadsheet's %1 lost its table", {kPart}));
      if (i == index_) return;
      xml_->Skip();
    }
  }

  // Pending repeats are given out first; otherwise blank rows are passed over until a row has a
  // value or the table ends.
  bool Next(Record& record, std::size_t maxKept) override {
    if (repeats_ > 0) {
      // A repeated row: the last one again.
      --repeats_;
      const std::size_t line = Advance(1);
      if (line > kMaxRow) TooManyRows();
      record = repeated_;
      record.line = line;
      return true;
    }
    RowCells cells(record, maxKept, limits_.valueBytes);
    while (!ended_) {
      if (Row(cells)) return true;
    }
    return false;
  }

 private:
  // The number of the row rows after the last one; past the sheet's last
  // row it stays one past it, where a row with values is refused.
  std::size_t Advance(std::size_t rows) {
    // Clamping rows first keeps the sum from overflowing. A blank row repeated 1048576 times
    // leaves row_ at kMaxRow + 1, which is refused only if a later row has a value.
    row_ = rows > kMaxRow ? kMaxRow + 1 : std::min(row_ + rows, kMaxRow + 1);
    return row_;
  }
  std::size_t Current() const { return std::min(row_ + 1, kMaxRow + 1); }
  [[noreturn]] static void TooManyRows() {
    Fail(kMaxRow + 1, 0, Message("the sheet has more than %1 rows", {std::to_string(kMaxRow)}));
  }

  // A cell's shown text: its paragraphs, one space between them; nothing
  // when it has none.
  std::optional<std::string> Text() {
    // Reads from just past a cell's start tag up to the tag that closes it, tracking depth;
    // anything inside an annotation is left out.
    XmlPart& xml = *xml_;
    std::string text;
    int paragraphs = 0;
    for (int depth = 1, annotation = 0; depth > 0;) {
      const auto token = xml.Next();
      const std::string_view name = xml.name();
      if (token == XmlPart::Token::kStart) {
        ++depth;
        if (name == "annotation") ++annotation;  // a comment, not shown
        if (annotation) continue;
        // Two paragraphs "a" and "b" give "a b".
        if (name == "p" && paragraphs++ > 0) text += ' ';
        if (name == "s") {
          // text:s adds c spaces, or one without c, capped so that a huge c cannot fill memory.
          text.append(std::min<std::size_t>(Whole(xml.Attribute("c")).value_or(1), limits_.valueBytes + 1), ' ');
        }
        if (name == "tab") text += '\t';
        if (name == "line-break") text += ' ';
      } else if (token == XmlPart::Token::kEnd) {
        --depth;
        if (name == "annotation") --annotation;
      } else if (token == XmlPart::Token::kText && !annotation) {
        AppendText(text, xml.text());
      } else if (token == XmlPart::Token::kEndOfDocument) {
        Fail(Current(), 0, Message("the sheet ends inside a cell"));
      }
      // Keeping at most valueBytes + 1 bytes bounds memory, while RowCells::Put can still refuse
      // the value as too long.
      if (text.size() > limits_.valueBytes) text.resize(limits_.valueBytes + 1);
    }
    // An empty paragraph gives an empty text, which then hides the stored value.
    if (paragraphs == 0) return std::nullopt;
    return text;
  }

  // What a cell without a paragraph shows: its value as stored.
  struct Stored {
    std::string text;
    bool number = false;
    bool formula = false;  // a formula with no value saved
  };
  // Reads the attributes at the cell's start tag, so it must run before Text moves past it; 0.25
  // stored as a percentage shows as 25%.
  Stored StoredValue() const {
    const XmlPart& xml = *xml_;
    const std::string type = xml.Attribute("value-type");
    Stored stored;
    stored.number = type == "float" || type == "currency" || type == "percentage";
    if (stored.number) {
      const auto value = StoredNumber(xml.Attribute("value"));
      if (value) {
        stored.text = type == "percentage" ? ShowNumber(*value * 100, "General").value_or("") + "%"
                                           : ShowNumber(*value, "General").value_or("");
      }
    } else if (type == "date") {
      stored.text = xml.Attribute("date-value");
    } else if (type == "time") {
      stored.text = ShownTime(xml.Attribute("time-value"));
    } else if (type == "boolean") {
      const std::string value = xml.Attribute("boolean-value");
      if (!value.empty()) stored.text = value == "true" || value == "1" ? "TRUE" : "FALSE";
    } else if (type == "string") {
      stored.text = xml.Attribute("string-value");
    }
    // Only a formula that yields no stored text counts here.
    stored.formula = stored.text.empty() && xml.HasAttribute("formula");
    return stored;
  }

  // The next row, false when it is blank or there is none.
  bool Row(RowCells& cells) {
    XmlPart& xml = *xml_;
    if (!xml.ToWithin("table-row", "table")) {
      ended_ = true;
      return false;
    }
    // A count of 0, or no count, is taken as 1.
    const std::size_t rows = std::max<std::size_t>(Whole(xml.Attribute("number-rows-repeated")).value_or(1), 1);
    const std::size_t line = Current();
    cells.Start(line);
    std::size_t column = 0;
    for (;;) {
      const auto token = xml.Next();
      if (token == XmlPart::Token::kEndOfDocument) Fail(line, 0, Message("the sheet ends inside a row"));
      if (token == XmlPart::Token::kEnd && xml.name() == "table-row") break;
      if (token != XmlPart::Token::kStart) continue;
      const std::string_view name = xml.name();
      if (name != "table-cell" && name != "covered-table-cell") {
        xml.Skip();
        continue;
      }
      const std::size_t repeated =
          std::max<std::size_t>(Whole(xml.Attribute("number-columns-repeated")).value_or(1), 1);
      Stored stored = StoredValue();
      const auto shown = Text();
      // A formula cell with neither a paragraph nor a saved value cannot be shown, so the list is
      // refused at that cell.
      if (!shown && stored.formula) {
        Fail(line, column + 1,
             Message("the cell holds a formula without its value; open the file in a spreadsheet program and save "
                     "it again"));
      }
      const std::string& text = shown ? *shown : stored.text;
      if (text.empty()) {
        // Empty cells only move the column. Capping the step bounds a huge repeat, and any later
        // value past kMaxColumn is refused below.
        column += std::min(repeated, kMaxColumn + 1);
        continue;
      }
      // A value repeated 3 times from column 0 fills columns 1, 2 and 3.
      for (std::size_t i = 0; i < repeated; ++i) {
        if (++column > kMaxColumn) {
          Fail(line, column, Message("the row has more than %1 columns", {std::to_string(kMaxColumn)}));
        }
        cells.Put(column, text, stored.number);
      }
    }
    Record& record = cells.record();
    // When Put kept no value, every repeat of the row is passed over as blank.
    if (record.count == 0) {
      Advance(rows);  // blank rows
      return false;
    }
    // A row with values takes one row number now; Next replays its other repeats.
    if (Advance(1) > kMaxRow) TooManyRows();
    if (rows > 1) {
      repeated_ = record;
      repeats_ = rows - 1;
    }
    return true;
  }

  SheetArchive& archive_;
  std::size_t index_;
  AddressListLimits limits_;
  std::unique_ptr<XmlPart> xml_;
  bool fresh_;  // xml_ is where Rewind would put it
  std::size_t row_ = 0;
  bool ended_ = false;
  Record repeated_;
  std::size_t repeats_ = 0;
};

}  // namespace

// Styles come before tables in the part, so hidden is complete by the time a table is weighed.
std::unique_ptr<RecordReader> OdsSheet(SheetArchive& archive, const std::string& wanted, AddressListLimits limits,
                                       std::string& sheet) {
  auto part = std::make_unique<XmlPart>(archive.Part(kPart, limits.listBytes));
  XmlPart& xml = *part;
  // The table styles that hide a table, which come before the tables.
  std::set<std::string> hidden;
  std::string style;  // the table style being read
  std::vector<std::string> names;
  for (auto token = xml.Next(); token != XmlPart::Token::kEndOfDocument; token = xml.Next()) {
    if (token != XmlPart::Token::kStart) continue;
    const std::string_view name = xml.name();
    if (name == "style") {
      // A style of any other family clears style, so table-properties count only under a table
      // style.
      style = xml.Attribute("family") == "table" ? xml.Attribute("name") : std::string();
    } else if (name == "table-properties" && !style.empty() && xml.Attribute("display") == "false") {
      hidden.insert(style);
    } else if (name == "table") {
      const std::string table = xml.Attribute("name");
      const bool shown = !hidden.contains(xml.Attribute("style-name"));
      if (wanted.empty() ? shown : wanted == table) {
        sheet = table;
        // names.size() is how many tables came before this one, which is the index Rewind steps
        // to.
        return std::make_unique<OdsRows>(archive, std::move(part), names.size(), limits);
      }
      names.push_back(table);
      xml.Skip();
    }
  }
  RefuseSheetChoice(wanted, names);
}

}  // namespace quillora::lists
