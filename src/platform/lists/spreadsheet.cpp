#include "platform/lists/spreadsheet.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "core/base/message.h"
#include "core/files/scratch_file.h"
#include "core/files/unique_fd.h"
#include "core/lists/byte_source.h"
#include "core/lists/record_reader.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

using lists::Record;
using lists::Stop;

// The widest sheet either program makes.
constexpr std::size_t kMaxColumn = 16384;
// Qt's reader holds a whole text or tag until it ends; no cell needs more.
constexpr std::size_t kXmlPieceBytes = std::size_t{1} << 20;
// Shared strings are kept for the whole sheet: this bounds them, each
// string's bookkeeping included.
constexpr std::size_t kSharedStringsBytes = std::size_t{64} << 20;

[[noreturn]] void Fail(std::size_t line, std::size_t column, const std::string& message) {
  throw Stop{{line, column, message}};
}

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

std::string Utf8Of(QStringView text) { return text.toUtf8().toStdString(); }

// One part of the archive as XML, unpacked a chunk at a time and never more
// than limit bytes of it, whatever the archive says of its size.
class XmlPart {
 public:
  XmlPart(zip_t* zip, const std::string& name, std::size_t limit) : name_(name), limit_(limit) {
    file_.reset(zip_fopen(zip, name.c_str(), 0));
    if (!file_) Fail(0, 0, Message("the spreadsheet has no part %1", {name}));
  }

  QXmlStreamReader::TokenType Next() {
    for (;;) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !atEnd_) {
        Feed();
        continue;
      }
      if (xml_.hasError()) {
        Fail(0, 0, Message("the spreadsheet's %1 is not valid XML: %2", {name_, Utf8Of(xml_.errorString())}));
      }
      pending_ = 0;
      return token;
    }
  }
  // To the next start of an element named name; false at the end.
  bool To(QStringView name) {
    for (;;) {
      const auto token = Next();
      if (token == QXmlStreamReader::EndDocument) return false;
      if (token == QXmlStreamReader::StartElement && xml_.name() == name) return true;
    }
  }
  // The same, within the element named container; false at its end.
  bool ToWithin(QStringView name, QStringView container) {
    for (;;) {
      const auto token = Next();
      if (token == QXmlStreamReader::EndDocument ||
          (token == QXmlStreamReader::EndElement && xml_.name() == container)) {
        return false;
      }
      if (token == QXmlStreamReader::StartElement && xml_.name() == name) return true;
    }
  }
  // Past the end of the element just started.
  void Skip() {
    for (int depth = 1; depth > 0;) {
      const auto token = Next();
      if (token == QXmlStreamReader::StartElement) ++depth;
      if (token == QXmlStreamReader::EndElement) --depth;
      if (token == QXmlStreamReader::EndDocument) return;
    }
  }
  std::string Attribute(QStringView name) const {
    for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
      if (attribute.name() == name) return Utf8Of(attribute.value());
    }
    return {};
  }
  const QXmlStreamReader& xml() const { return xml_; }

 private:
  void Feed() {
    char buffer[64 * 1024];
    const zip_int64_t n = zip_fread(file_.get(), buffer, sizeof buffer);
    if (n < 0) Fail(0, 0, Message("cannot unpack the spreadsheet's %1: %2", {name_, zip_file_strerror(file_.get())}));
    if (n == 0) {
      atEnd_ = true;
      return;
    }
    read_ += static_cast<std::size_t>(n);
    pending_ += static_cast<std::size_t>(n);
    if (pending_ > kXmlPieceBytes) {
      Fail(0, 0,
           Message("the spreadsheet's %1 holds a text or tag of more than %2 bytes",
                   {name_, std::to_string(kXmlPieceBytes)}));
    }
    if (read_ > limit_)
      Fail(0, 0, Message("the spreadsheet's %1 unpacks to more than %2 bytes", {name_, std::to_string(limit_)}));
    xml_.addData(QByteArray(buffer, static_cast<qsizetype>(n)));
  }

  std::string name_;
  std::size_t limit_;
  std::unique_ptr<zip_file_t, EntryCloser> file_;
  QXmlStreamReader xml_;
  std::size_t read_ = 0;
  std::size_t pending_ = 0;  // fed since the last whole token
  bool atEnd_ = false;
};

// "B12" -> column 2; 0 when it names none.
std::size_t ColumnOf(const std::string& cell) {
  std::size_t column = 0;
  for (const char c : cell) {
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    if (column > kMaxColumn) return 0;
  }
  return column;
}

std::optional<std::size_t> Whole(const std::string& text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A line break in a cell prints as one space, as in a CSV list.
void AppendText(std::string& value, QStringView text) {
  for (const char c : Utf8Of(text)) {
    if (c == '\r') continue;
    value += c == '\n' ? ' ' : c;
  }
}

// A number as the cell shows it: General, or digits padded with zeros
// ("000000" shows 10010 as 010010, "0.00" two decimals); nothing for a
// format read no further (dates, currencies, thousands).
std::optional<std::string> ShowNumber(double number, const std::string& format) {
  if (format.empty() || format == "General" || format == "@") {
    if (std::trunc(number) == number && std::fabs(number) < 1e15) {
      return std::to_string(static_cast<long long>(number));
    }
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return std::string(text, end);
  }
  const std::size_t dot = format.find('.');
  const std::string whole = format.substr(0, dot), decimals = dot == std::string::npos ? "" : format.substr(dot + 1);
  const auto zeros = [](const std::string& part) { return part.find_first_not_of('0') == std::string::npos; };
  if (whole.empty() || !zeros(whole) || !zeros(decimals) || (dot != std::string::npos && decimals.empty()) ||
      whole.size() > 30 || decimals.size() > 30) {
    return std::nullopt;
  }
  const int width = static_cast<int>(whole.size() + (decimals.empty() ? 0 : decimals.size() + 1));
  char text[400];
  std::snprintf(text, sizeof text, "%0*.*f", width + (number < 0), static_cast<int>(decimals.size()), number);
  return std::string(text);
}

// The number formats of an .xlsx workbook, by style index.
struct XlsxStyles {
  std::vector<std::string> formats;  // of each cell style

  std::optional<std::string> Format(std::size_t style) const {
    if (style >= formats.size()) return style == 0 ? std::optional<std::string>("General") : std::nullopt;
    return formats[style];
  }
};

XlsxStyles ReadStyles(zip_t* zip, std::size_t limit) {
  XlsxStyles styles;
  if (zip_name_locate(zip, "xl/styles.xml", 0) < 0) return styles;
  // The built-in formats a list's cells take; the others are not read.
  std::map<std::string, std::string> codes = {{"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"49", "@"}};
  XmlPart part(zip, "xl/styles.xml", limit);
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
      if (styles.formats.size() > kSharedStringsBytes / 64)
        Fail(0, 0, Message("the spreadsheet has too many cell styles"));
    }
  }
  return styles;
}

// The workbook's shared strings, which are most of a list's text: kept in a
// scratch file, with only where each ends in memory.
class SharedStrings {
 public:
  SharedStrings() = default;
  explicit SharedStrings(const std::string& folder) : file_(std::in_place, folder) {}

  void Add(const std::string& text) {
    held_ += text.size() + sizeof(std::uint32_t);
    if (held_ > kSharedStringsBytes) Fail(0, 0, Message("the spreadsheet's shared strings take more than 64 MB"));
    pending_ += text;
    ends_.push_back(static_cast<std::uint32_t>(written_ + pending_.size()));
    if (pending_.size() >= 64 * 1024) Flush();
  }
  void Flush() {
    for (std::size_t done = 0; done < pending_.size();) {
      const ssize_t n =
          ::pwrite(file_->fd(), pending_.data() + done, pending_.size() - done, static_cast<off_t>(written_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail(0, 0, Message("cannot keep the spreadsheet's shared strings: %1", {lists::Reason(errno)}));
      done += static_cast<std::size_t>(n);
    }
    written_ += pending_.size();
    pending_.clear();
  }

  std::size_t size() const { return ends_.size(); }
  std::string At(std::size_t index, std::size_t line, std::size_t column) const {
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    std::string text(ends_[index] - start, '\0');
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::pread(file_->fd(), text.data() + done, text.size() - done, static_cast<off_t>(start + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        Fail(line, column, Message("cannot read the spreadsheet's shared strings: %1", {lists::Reason(errno)}));
      done += static_cast<std::size_t>(n);
    }
    return text;
  }

 private:
  std::optional<ScratchFile> file_;
  std::vector<std::uint32_t> ends_;
  std::string pending_;
  std::size_t written_ = 0, held_ = 0;
};

SharedStrings ReadSharedStrings(zip_t* zip, std::size_t limit, std::size_t valueBytes) {
  if (zip_name_locate(zip, "xl/sharedStrings.xml", 0) < 0) return {};
  SharedStrings strings(TemporaryFolder());
  XmlPart part(zip, "xl/sharedStrings.xml", limit);
  std::string text;
  int item = 0, phonetic = 0, inText = 0;
  for (auto token = part.Next(); token != QXmlStreamReader::EndDocument; token = part.Next()) {
    const QStringView name = part.xml().name();
    if (token == QXmlStreamReader::StartElement) {
      if (name == u"si" && item++ == 0) text.clear();
      if (name == u"rPh") ++phonetic;  // a reading guide, not shown in the cell
      if (name == u"t") ++inText;
    } else if (token == QXmlStreamReader::EndElement) {
      if (name == u"rPh") --phonetic;
      if (name == u"t") --inText;
      if (name == u"si" && item-- == 1) strings.Add(text);
    } else if (token == QXmlStreamReader::Characters && inText > 0 && phonetic == 0 && item > 0) {
      // One byte past the limit is enough to refuse it where it is used.
      if (text.size() <= valueBytes) AppendText(text, part.xml().text());
    }
  }
  strings.Flush();
  return strings;
}

enum class Kind { kXlsx, kOds };

// The rows of one sheet, read again from the archive at each pass.
class SheetRecords : public lists::RecordReader {
 public:
  SheetRecords(Zip zip, std::unique_ptr<lists::FileSource> copy, Kind kind, AddressListLimits limits)
      : copy_(std::move(copy)), zip_(std::move(zip)), kind_(kind), limits_(limits) {}

  // Chooses the sheet; its name for the places of messages.
  std::string Choose(const std::string& wanted) {
    std::vector<std::string> names;
    if (kind_ == Kind::kXlsx) {
      std::map<std::string, std::string> targets;
      {
        XmlPart rels(zip_.get(), "xl/_rels/workbook.xml.rels", limits_.listBytes);
        while (rels.To(u"Relationship")) targets[rels.Attribute(u"Id")] = rels.Attribute(u"Target");
      }
      XmlPart workbook(zip_.get(), "xl/workbook.xml", limits_.listBytes);
      while (workbook.To(u"sheet")) {
        const std::string name = workbook.Attribute(u"name");
        names.push_back(name);
        if (!part_.empty() || !(wanted.empty() || wanted == name)) continue;
        const std::string target = targets[workbook.Attribute(u"id")];
        part_ = target.starts_with("/") ? target.substr(1) : "xl/" + target;
        sheet_ = name;
      }
      strings_ = ReadSharedStrings(zip_.get(), limits_.listBytes, limits_.valueBytes);
      styles_ = ReadStyles(zip_.get(), limits_.listBytes);
    } else {
      XmlPart content(zip_.get(), "content.xml", limits_.listBytes);
      while (content.To(u"table")) {
        const std::string name = content.Attribute(u"name");
        names.push_back(name);
        if (sheet_.empty() && (wanted.empty() || wanted == name)) sheet_ = name, found_ = true;
        content.Skip();
      }
      part_ = "content.xml";
    }
    if (names.empty()) Fail(0, 0, Message("the spreadsheet has no sheet"));
    if (part_.empty() || (kind_ == Kind::kOds && !found_)) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + Excerpt(name) + "'";
      Fail(0, 0, Message("the spreadsheet has no sheet '%1'; its sheets are %2", {Excerpt(wanted), list}));
    }
    return sheet_;
  }

  void Rewind() override {
    xml_.emplace(zip_.get(), part_, limits_.listBytes);
    row_ = 0;
    repeats_ = 0;
    if (kind_ == Kind::kXlsx) {
      ended_ = !xml_->To(u"sheetData");
      return;
    }
    // To the chosen table.
    for (ended_ = true; xml_->To(u"table");) {
      if (xml_->Attribute(u"name") == sheet_) {
        ended_ = false;
        break;
      }
      xml_->Skip();
    }
  }

  bool Next(Record& record, std::size_t maxKept) override {
    if (repeats_ > 0) {
      // A repeated row of an .ods sheet: the last one again.
      --repeats_;
      record = repeated_;
      record.line = ++row_;
      Spend(record);
      return true;
    }
    while (!ended_) {
      const bool read = kind_ == Kind::kXlsx ? XlsxRow(record, maxKept) : OdsRow(record, maxKept);
      if (read) return true;
    }
    return false;
  }

 private:
  // A cell's value into the record, refused past the value limit.
  void Put(Record& record, std::size_t maxKept, std::size_t column, std::string value, bool number) {
    if (value.empty()) return;
    if (value.size() > limits_.valueBytes) {
      Fail(row_, column, Message("a value is longer than %1 bytes", {std::to_string(limits_.valueBytes)}));
    }
    record.count = std::max(record.count, column);
    if (column > maxKept) return;
    if (record.values.size() < column) record.values.resize(column), record.fromNumber.resize(column);
    record.values[column - 1] = std::move(value);
    record.fromNumber[column - 1] = number;
  }

  void Clear(Record& record) {
    record.count = 0;
    for (std::string& value : record.values) value.clear();
    std::fill(record.fromNumber.begin(), record.fromNumber.end(), false);
  }

  // Rows written out as a CSV list would be: within its size limit.
  void Spend(const Record& record) {
    spent_ += record.count + 1;
    for (const std::string& value : record.values) spent_ += value.size();
    if (spent_ > limits_.listBytes)
      Fail(row_, 0, Message("the list is larger than %1 bytes", {std::to_string(limits_.listBytes)}));
  }

  bool XlsxRow(Record& record, std::size_t maxKept) {
    XmlPart& xml = *xml_;
    if (!xml.ToWithin(u"row", u"sheetData")) {
      ended_ = true;
      return false;
    }
    const auto number = Whole(xml.Attribute(u"r"));
    if (number && *number <= row_) Fail(row_, 0, Message("the sheet's rows are out of order"));
    row_ = number ? *number : row_ + 1;
    record.line = row_;
    Clear(record);
    std::size_t column = 0;
    for (;;) {
      const auto token = xml.Next();
      if (token == QXmlStreamReader::EndDocument) Fail(row_, 0, Message("the sheet ends inside a row"));
      if (token == QXmlStreamReader::EndElement && xml.xml().name() == u"row") break;
      if (token != QXmlStreamReader::StartElement || xml.xml().name() != u"c") continue;
      const std::string ref = xml.Attribute(u"r");
      const std::size_t at = ref.empty() ? column + 1 : ColumnOf(ref);
      if (at == 0 || at <= column) Fail(row_, column + 1, Message("the cell '%1' is out of place", {Excerpt(ref)}));
      column = at;
      const std::string type = xml.Attribute(u"t"), style = xml.Attribute(u"s");
      std::string stored, inline_;
      std::string* current = nullptr;  // what the text read goes to
      // The cell's children: its value, or its inline string's texts.
      for (int depth = 1, phonetic = 0; depth > 0;) {
        const auto inner = xml.Next();
        const QStringView name = xml.xml().name();
        if (inner == QXmlStreamReader::StartElement) {
          ++depth;
          if (name == u"rPh") ++phonetic;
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
      if (type == "s") {
        const auto index = Whole(stored);
        if (!index || *index >= strings_.size()) Fail(row_, column, Message("the cell names no shared string"));
        Put(record, maxKept, column, strings_.At(*index, row_, column), false);
      } else if (type == "inlineStr") {
        Put(record, maxKept, column, inline_, false);
      } else if (type == "str") {
        Put(record, maxKept, column, stored, false);
      } else if (type == "b") {
        Put(record, maxKept, column, stored == "1" ? "TRUE" : "FALSE", false);
      } else if (type == "e") {
        Fail(row_, column, Message("the cell holds the error %1", {Excerpt(stored)}));
      } else if (!stored.empty()) {
        double value = 0;
        const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
        if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value) ||
            (type != "" && type != "n")) {
          Fail(row_, column, Message("the cell's value '%1' is not a number", {Excerpt(stored)}));
        }
        const auto format = styles_.Format(Whole(style).value_or(style.empty() ? 0 : styles_.formats.size()));
        const auto shown = format ? ShowNumber(value, *format) : std::nullopt;
        if (!shown) {
          Fail(row_, column,
               Message("the cell shows its number in a format that is not read (%1); format the cell as text",
                       {Excerpt(format.value_or("?"))}));
        }
        Put(record, maxKept, column, *shown, true);
      }
    }
    if (record.count == 0) return false;  // a blank row
    Spend(record);
    return true;
  }

  // A cell's shown text: its paragraphs, one space between them.
  std::string OdsText() {
    XmlPart& xml = *xml_;
    std::string text;
    int paragraphs = 0;
    for (int depth = 1, annotation = 0; depth > 0;) {
      const auto token = xml.Next();
      const QStringView name = xml.xml().name();
      if (token == QXmlStreamReader::StartElement) {
        ++depth;
        if (name == u"annotation") ++annotation;  // a comment, not shown
        if (annotation) continue;
        if (name == u"p" && paragraphs++ > 0) text += ' ';
        if (name == u"s")
          text.append(std::min<std::size_t>(Whole(xml.Attribute(u"c")).value_or(1), limits_.valueBytes + 1), ' ');
        if (name == u"tab") text += '\t';
        if (name == u"line-break") text += ' ';
      } else if (token == QXmlStreamReader::EndElement) {
        --depth;
        if (name == u"annotation") --annotation;
      } else if (token == QXmlStreamReader::Characters && !annotation) {
        AppendText(text, xml.xml().text());
      } else if (token == QXmlStreamReader::EndDocument) {
        Fail(row_ + 1, 0, Message("the sheet ends inside a cell"));
      }
      if (text.size() > limits_.valueBytes) text.resize(limits_.valueBytes + 1);
    }
    return text;
  }

  bool OdsRow(Record& record, std::size_t maxKept) {
    XmlPart& xml = *xml_;
    if (!xml.ToWithin(u"table-row", u"table")) {
      ended_ = true;
      return false;
    }
    const std::size_t rows = std::max<std::size_t>(Whole(xml.Attribute(u"number-rows-repeated")).value_or(1), 1);
    Clear(record);
    std::size_t column = 0;
    for (;;) {
      const auto token = xml.Next();
      if (token == QXmlStreamReader::EndDocument) Fail(row_ + 1, 0, Message("the sheet ends inside a row"));
      if (token == QXmlStreamReader::EndElement && xml.xml().name() == u"table-row") break;
      if (token != QXmlStreamReader::StartElement) continue;
      const QStringView name = xml.xml().name();
      if (name != u"table-cell" && name != u"covered-table-cell") {
        xml.Skip();
        continue;
      }
      const std::size_t repeated =
          std::max<std::size_t>(Whole(xml.Attribute(u"number-columns-repeated")).value_or(1), 1);
      const std::string type = xml.Attribute(u"value-type");
      const bool number = type == "float" || type == "percentage" || type == "currency";
      const std::string text = OdsText();
      if (text.empty()) {
        column += std::min(repeated, kMaxColumn + 1);
        continue;
      }
      row_ += 1;  // for the place of a refusal
      for (std::size_t i = 0; i < repeated; ++i) {
        if (++column > kMaxColumn)
          Fail(row_, column, Message("the row has more than %1 columns", {std::to_string(kMaxColumn)}));
        Put(record, maxKept, column, text, number);
      }
      row_ -= 1;
    }
    if (record.count == 0) {
      row_ += rows;  // blank rows
      return false;
    }
    record.line = ++row_;
    Spend(record);
    if (rows > 1) {
      repeated_ = record;
      repeats_ = rows - 1;
    }
    return true;
  }

  std::unique_ptr<lists::FileSource> copy_;  // holds the list as it was read, which zip_ reads
  Zip zip_;
  Kind kind_;
  AddressListLimits limits_;
  std::string part_, sheet_;
  bool found_ = false;
  SharedStrings strings_;
  XlsxStyles styles_;
  std::optional<XmlPart> xml_;
  std::size_t row_ = 0;
  bool ended_ = true;
  Record repeated_;
  std::size_t repeats_ = 0;
  std::size_t spent_ = 0;
};

std::variant<AddressListReader, AddressListError> Open(Zip zip, std::unique_ptr<lists::FileSource> copy,
                                                       const std::string& sheet, AddressListLimits limits) {
  Kind kind;
  if (zip_name_locate(zip.get(), "xl/workbook.xml", 0) >= 0) {
    kind = Kind::kXlsx;
  } else if (zip_name_locate(zip.get(), "content.xml", 0) >= 0) {
    kind = Kind::kOds;
  } else {
    return AddressListError{0, 0, Message("the file is a zip archive, but neither an .xlsx nor an .ods spreadsheet")};
  }
  auto records = std::make_unique<SheetRecords>(std::move(zip), std::move(copy), kind, limits);
  std::string name;
  try {
    name = records->Choose(sheet);
  } catch (const Stop& stop) {
    return stop.error;
  }
  return AddressListReader::FromRecords(std::move(records), name, limits);
}

bool IsZip(std::string_view start) { return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06"); }

}  // namespace

std::optional<std::variant<AddressListReader, AddressListError>> SpreadsheetFromBytes(std::string_view bytes,
                                                                                      const std::string& sheet,
                                                                                      AddressListLimits limits) {
  if (!IsZip(bytes)) return std::nullopt;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!zip) {
    if (source) zip_source_free(source);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return AddressListError{0, 0, Message("cannot read the spreadsheet: %1", {reason})};
  }
  zip_error_fini(&error);
  return Open(Zip(zip), nullptr, sheet, limits);
}

std::variant<AddressListReader, AddressListError> OpenAddressList(const std::string& path, const std::string& sheet,
                                                                  AddressListLimits limits) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return AddressListError{0, 0, Message("cannot read the address list: %1", {lists::Reason(errno)})};
  // Opened once and read once, a pipe too: the reader that takes the list
  // reads on from the copy of its first bytes.
  auto source = std::make_unique<lists::FileSource>(std::move(fd));
  char start[4];
  std::size_t got = 0;
  while (got < sizeof start) {
    const ssize_t n = source->Read(start + got, sizeof start - got);
    if (n < 0) return AddressListError{0, 0, Message("cannot read the address list: %1", {lists::Reason(errno)})};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!IsZip(std::string_view(start, got))) {
    if (!sheet.empty()) return AddressListError{0, 0, Message("--sheet goes with a spreadsheet")};
    if (!source->Rewind())
      return AddressListError{0, 0, Message("cannot read the list again: %1", {lists::Reason(errno)})};
    return AddressListReader::FromSource(std::move(source), limits);
  }

  // libzip reads the copy, so every pass reads the list checked.
  std::size_t total = got;
  for (char buffer[64 * 1024];;) {
    const ssize_t n = source->Read(buffer, sizeof buffer);
    if (n < 0) return AddressListError{0, 0, Message("cannot read the address list: %1", {lists::Reason(errno)})};
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (total > limits.listBytes) {
      return AddressListError{0, 0, Message("the list is larger than %1 bytes", {std::to_string(limits.listBytes)})};
    }
  }
  int zipError = 0;
  zip_t* zip = zip_open(source->copy().path().c_str(), ZIP_RDONLY, &zipError);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return AddressListError{0, 0, Message("cannot read the spreadsheet: %1", {reason})};
  }
  return Open(Zip(zip), std::move(source), sheet, limits);
}

}  // namespace quillora
