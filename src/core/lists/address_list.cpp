/*
 * Reads an address list in two passes, from bytes through a Parser or from a sheet through a
 * RecordReader, with all of its state in AddressListReader::State. The first pass, Check or
 * CheckRecords, reads the whole list once to check the header and count rows. For bytes it also
 * chooses between UTF-8 and GB18030 and locates the first bad byte. Restart then rewinds to just
 * past the header, and Next hands out one Row at a time. Each row carries its own fault instead of
 * ending the read. Apply copies a row's mapped columns over a base set of fields.
 */
#include "core/lists/address_list.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "core/base/message.h"
#include "core/envelope/name_word.h"
#include "core/files/unique_fd.h"
#include "core/lists/byte_source.h"
#include "core/lists/column_names.h"
#include "core/lists/csv_parser.h"
#include "core/lists/encoding_checks.h"
#include "core/lists/record_reader.h"
#include "core/text/excerpt.h"
#include "core/text/text_converter.h"
#include "core/text/texts.h"

namespace quillora {
namespace {

using lists::CheckHeader;
using lists::Gb18030Check;
using lists::kNoOffset;
using lists::Parser;
using lists::Reason;
using lists::Record;
using lists::Source;
using lists::Stop;
using lists::Utf8Check;

std::string Hex(unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // The high nibble picks the first digit and the low nibble the second: byte 0xC3 gives "0xC3".
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

const char* Name(ListEncoding encoding) { return encoding == ListEncoding::kUtf8 ? "UTF-8" : "GB18030"; }

std::optional<AddressListError> CheckWidth(const Record& record, std::size_t columns) {
  if (record.count == columns) return std::nullopt;
  // The fault is at column 0, which is the whole row, for example "has 4 values for 5 columns".
  // Such a row is still delivered.
  return AddressListError{
      record.line, 0, Message("has %1 values for %2 columns", {std::to_string(record.count), std::to_string(columns)})};
}

// "A", "Z", "AA": a spreadsheet's name of the column, from 1.
std::string ColumnLetters(std::size_t column) {
  std::string letters;
  // Uses base 26 with no zero digit, built from the right: 28 gives (27%26)=1, 'B', then column
  // 27/26=1 gives 'A', so "AB".
  for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), char('A' + (column - 1) % 26));
  return letters;
}

// A sheet's row may stop before the header's last column, never go past it.
// The row is made as wide as the header either way.
std::optional<AddressListError> CheckCells(Record& record, std::size_t columns) {
  std::optional<AddressListError> fault;
  if (record.count > columns) {
    fault =
        AddressListError{record.line, record.count,
                         Message("has a value beyond the %1 columns the first row names", {std::to_string(columns)})};
  }
  // The row is padded or cut to the header width whether or not it faulted. A short row then reads
  // as blanks, and later code may index every column.
  record.count = columns;
  record.values.resize(columns);
  record.fromNumber.resize(columns);
  return fault;
}

// A postcode from a number cell must show its six digits: 010010 stored
// as the number 10010 would print as 10010.
std::optional<AddressListError> CheckPostcodes(const Record& record, const std::vector<const FieldKey*>& columns) {
  for (std::size_t c = 0; c < columns.size() && c < record.values.size(); ++c) {
    const bool postcode =
        columns[c] == &FieldOf(&EnvelopeFields::Postcode1) || columns[c] == &FieldOf(&EnvelopeFields::Postcode2);
    // Only a cell that was read from a number and has fewer than six characters fails. The first
    // such postcode returns, so a row gets one fault at most.
    if (!postcode || !record.fromNumber[c] || record.values[c].size() >= 6) continue;
    return AddressListError{
        record.line, c + 1,
        Message("%1: the number %2 has fewer than six digits; format its cells as 000000 or as text",
                {columns[c]->key, record.values[c]})};
  }
  return std::nullopt;
}

// The word of a 称谓 cell as the list gives it (Texts), trimmed; "none" and
// blank as they stand.
std::string WordText(const Texts& value) {
  std::string word = FromTexts(value);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!word.empty() && blank(word.back())) word.pop_back();
  // An empty word makes find_first_not_of return npos; the min caps it at the size, so nothing is
  // erased.
  word.erase(0, std::min(word.size(), word.find_first_not_of(" \t")));
  return word;
}

std::optional<AddressListError> CheckNameWord(const AddressList::Row& row,
                                              const std::vector<const FieldKey*>& columns) {
  for (std::size_t c = 0; c < columns.size() && c < row.values.size(); ++c) {
    if (columns[c] != &kNameWordColumn) continue;
    const std::string word = WordText(row.values[c]);
    // Blank and "none" pass as they stand, and any other word must satisfy IsNameWord. Only the
    // first NameWord column is checked.
    if (word.empty() || word == "none" || IsNameWord(word)) return std::nullopt;
    return AddressListError{row.line, c + 1, Message("'%1' is no word after a name", {Excerpt(word)})};
  }
  return std::nullopt;
}

}  // namespace

// The member is null, so Apply never copies this column into EnvelopeFields; its value is read
// through ListNameWord instead.
const FieldKey kNameWordColumn{"NameWord", nullptr, FieldKind::kText, "称谓"};

std::optional<std::string> ListNameWord(const std::vector<const FieldKey*>& columns, const AddressList::Row& row) {
  for (std::size_t c = 0; c < columns.size() && c < row.values.size(); ++c) {
    if (columns[c] != &kNameWordColumn) continue;
    std::string word = WordText(row.values[c]);
    if (word.empty()) return std::nullopt;
    // A blank cell or a missing column gives nullopt, and a cell of " none " gives an empty
    // string. Any other cell gives its trimmed word.
    return word == "none" ? std::string() : word;
  }
  return std::nullopt;
}

// Exactly one of source and records is set, by FromSource or FromRecords. The first pass fills
// columns, rows and encoding; Restart fills the checks, parser and converter of the second pass.
struct AddressListReader::State {
  std::unique_ptr<Source> source;
  std::unique_ptr<lists::RecordReader> records;  // instead of a source
  std::string sheet;
  AddressListLimits limits;
  std::vector<const FieldKey*> columns;
  ListEncoding encoding = ListEncoding::kUtf8;
  std::size_t rows = 0;
  std::optional<AddressListError> error;
  // The second pass.
  std::unique_ptr<Utf8Check> utf8;
  std::unique_ptr<Gb18030Check> gb;
  std::unique_ptr<Parser> parser;
  std::optional<TextConverter> toTexts;
  Record record;

  // The first pass: the whole list, kept no further than one record.
  std::optional<AddressListError> Check() {
    Utf8Check utf8Check;
    Gb18030Check gbCheck;
    // One parse feeds both encoding checks at once, so the choice between them needs no extra
    // read.
    Parser first(*source, limits, &utf8Check, &gbCheck);
    bool bom = false;
    std::optional<AddressListError> fault;
    std::size_t faultOffset = kNoOffset;
    try {
      bom = first.Begin();
      Record header;
      if (!first.NextRecord(header, kFieldKeys.size() + 1)) {
        throw Stop{{1, 0, Message("the list is empty: its first row must name the columns")}};
      }
      if (auto error = CheckHeader(header, columns)) throw Stop{*error};
      // A row of another width is the row's fault, said when it is read.
      Record row;
      while (first.NextRecord(row, 0)) ++rows;
    } catch (const Stop& stop) {
      // Check runs before the checks' results are read, as it does in Next, so that the results
      // cover the bytes read up to the stop.
      first.Check();
      fault = stop.error;
      faultOffset = first.offset();
    }

    // GB18030 text passes for UTF-8 now and then, one character in ten or so;
    // a UTF-8 list with a stray Latin-1 row passes almost throughout.
    encoding = bom || utf8Check.fault == kNoOffset || utf8Check.good >= 4 * utf8Check.bad ? ListEncoding::kUtf8
                                                                                          : ListEncoding::kGb18030;
    const bool utf8 = encoding == ListEncoding::kUtf8;
    const std::size_t bad = utf8 ? utf8Check.fault : gbCheck.fault;
    // When there is no bad byte, or it lies at or after the parse fault, the parse fault (or none)
    // stands. Only an encoding fault before it is located.
    if (bad == kNoOffset || bad >= faultOffset) return fault;

    // Where the bad byte lies, by line and column.
    const unsigned char byte = utf8 ? utf8Check.faultByte : gbCheck.faultByte;
    if (!source->Rewind()) return AddressListError{0, 0, Message("cannot read the list again: %1", {Reason(errno)})};
    Parser locate(*source, limits, nullptr, nullptr);
    // A second parse with no checks stops at the bad byte's offset, so the Stop it throws carries
    // that byte's line and column.
    locate.stopAt = bad;
    try {
      locate.Begin();
      Record record;
      while (locate.NextRecord(record, kFieldKeys.size() + 1)) {
      }
    } catch (const Stop& stop) {
      // A Stop that was not raised at stopAt means the bytes differ from the first pass.
      if (!stop.located) return AddressListError{stop.error.line, 0, Message("the list changed while it was read")};
      return AddressListError{stop.error.line, stop.error.column,
                              Message("%1 (%2) is not valid %3, the encoding of the rest of the list",
                                      {stop.error.message, Hex(byte), Name(encoding)})};
    }
    // Reaching the end without meeting the offset also means the bytes changed between reads.
    return AddressListError{0, 0, Message("the list changed while it was read")};
  }

  // A sheet's first pass: its values are UTF-8 already, and the postcodes
  // are checked here, where the cells are read.
  std::optional<AddressListError> CheckRecords() {
    try {
      records->Rewind();
      Record header;
      if (!records->Next(header, kFieldKeys.size() + 1)) {
        throw Stop{{1, 0, Message("the list is empty: its first row must name the columns")}};
      }
      if (auto error = CheckHeader(header, columns)) throw Stop{*error};
      // A row's own faults are said when it is read.
      Record row;
      while (records->Next(row, columns.size())) ++rows;
    } catch (const Stop& stop) {
      return stop.error;
    }
    // Sheet cells arrive as UTF-8, so no detection is needed.
    encoding = ListEncoding::kUtf8;
    return std::nullopt;
  }

  // Ready for the second pass: past the header row.
  std::optional<AddressListError> Restart() {
    if (records) {
      // Sheet values are UTF-8, so they always need the converter into Texts.
      toTexts.emplace("GB18030", "UTF-8");
      try {
        records->Rewind();
        // Reads the header into record and discards it, so the next call returns the first data
        // row.
        records->Next(record, columns.size());
      } catch (const Stop& stop) {
        return stop.error;
      }
      return std::nullopt;
    }
    if (!source->Rewind()) return AddressListError{0, 0, Message("cannot read the list again: %1", {Reason(errno)})};
    // A UTF-8 list is checked again and converted. A GB18030 list is only checked again, its bytes
    // kept as they are, with no converter.
    if (encoding == ListEncoding::kUtf8) {
      utf8 = std::make_unique<Utf8Check>();
      toTexts.emplace("GB18030", "UTF-8");
    } else {
      gb = std::make_unique<Gb18030Check>();
    }
    parser = std::make_unique<Parser>(*source, limits, utf8.get(), gb.get());
    try {
      parser->Begin();
      parser->NextRecord(record, columns.size());
    } catch (const Stop& stop) {
      return stop.error;
    }
    return std::nullopt;
  }

  // UTF-8 to Texts with the one converter of the pass.
  void Convert(std::string& value) {
    // Pure ASCII is left as it is, and the converter is not called.
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
    // Checked UTF-8 that GB18030 has no code for.
    value = toTexts->ConvertAll(value, [](std::string_view, std::string& out) {
      // Each piece the converter cannot map becomes a single '?'.
      out += '?';
      return std::size_t{1};
    });
  }

  bool Next(AddressList::Row& row) {
    if (records) return NextRecord(row);
    // After an error or the end, the parser is gone, and every later call returns false until
    // Rewind.
    if (error || !parser) return false;
    try {
      if (!parser->NextRecord(record, columns.size())) {
        parser.reset();
        return false;
      }
      parser->Check();
      // The first pass accepted these bytes, so a fault now means the file changed between passes.
      // The row is withheld and reading stops.
      if ((utf8 && utf8->fault != kNoOffset) || (gb && gb->fault != kNoOffset)) {
        throw Stop{
            {record.line, 0, Message("the list changed while it was read: this row is not %1", {Name(encoding)})}};
      }
    } catch (const Stop& stop) {
      error = stop.error;
      parser.reset();
      return false;
    }
    // A width fault does not stop the read; the row is delivered with its fault attached.
    Take(row, CheckWidth(record, columns.size()));
    return true;
  }

  bool NextRecord(AddressList::Row& row) {
    if (error || done) return false;
    try {
      if (!records->Next(record, columns.size())) {
        done = true;
        return false;
      }
    } catch (const Stop& stop) {
      error = stop.error;
      // The sheet name is attached so that DescribePlace can give the place as sheet and cell
      // letters.
      error->sheet = sheet;
      return false;
    }
    auto fault = CheckCells(record, columns.size());
    // Postcodes are checked only on a row of the right width, so each row gets one fault at most.
    if (!fault) fault = CheckPostcodes(record, columns);
    if (fault) fault->sheet = sheet;
    Take(row, std::move(fault));
    return true;
  }

  void Take(AddressList::Row& row, std::optional<AddressListError> fault) {
    row.line = record.line;
    row.fault = std::move(fault);
    row.values.resize(columns.size());
    // A short row's values end with it; the record's storage holds an
    // earlier row's past them.
    if (record.values.size() < columns.size()) record.values.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c >= record.count) record.values[c].clear();
      // The swap hands each value over without copying. The row's old string goes back into record
      // and is reused for a later row.
      row.values[c].swap(record.values[c]);
      if (toTexts) Convert(row.values[c]);
    }
    if (!row.fault) {
      // The name word is checked only when no earlier fault exists, and after conversion, since
      // WordText reads Texts.
      row.fault = CheckNameWord(row, columns);
      if (row.fault) row.fault->sheet = sheet;
    }
  }

  bool done = false;  // a sheet's second pass
};

AddressListReader::AddressListReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
AddressListReader::AddressListReader(AddressListReader&&) noexcept = default;
AddressListReader& AddressListReader::operator=(AddressListReader&&) noexcept = default;
AddressListReader::~AddressListReader() = default;

std::variant<AddressListReader, AddressListError> AddressListReader::Start(std::unique_ptr<State> state) {
  // Every error from the first pass or from Restart leaves with the sheet name attached.
  const auto failed = [&](AddressListError error) {
    error.sheet = state->sheet;
    return error;
  };
  // A reader exists only when both passes could start; otherwise only the error comes back.
  if (auto error = state->records ? state->CheckRecords() : state->Check()) return failed(*error);
  if (auto error = state->Restart()) return failed(*error);
  return AddressListReader(std::move(state));
}

std::variant<AddressListReader, AddressListError> AddressListReader::FromRecords(
    std::unique_ptr<lists::RecordReader> records, std::string sheet, AddressListLimits limits) {
  auto state = std::make_unique<State>();
  state->limits = limits;
  // With records set, Start, Restart and Next all take the sheet path, and source stays null.
  state->records = std::move(records);
  state->sheet = std::move(sheet);
  return Start(std::move(state));
}

std::vector<AddressListError> PostcodeWarnings(const std::vector<const FieldKey*>& columns,
                                               const AddressList::Row& row) {
  constexpr std::size_t kDigits = 6;
  std::vector<AddressListError> warnings;
  for (std::size_t c = 0; c < columns.size() && c < row.values.size(); ++c) {
    const Texts& value = row.values[c];
    const bool postcode =
        columns[c] == &FieldOf(&EnvelopeFields::Postcode1) || columns[c] == &FieldOf(&EnvelopeFields::Postcode2);
    const bool digits = value.find_first_not_of("0123456789") == Texts::npos;
    // Empty cells and cells of exactly six digits pass. Anything else gets a warning, which does
    // not stop the row.
    if (!postcode || value.empty() || (digits && value.size() == kDigits)) continue;
    const std::string shown = Excerpt(FromTexts(value));
    if (digits && value.size() < kDigits) {
      warnings.push_back(
          {row.line, c + 1,
           Message("'%1' has %2 digits, not six; it may have lost its leading zeros (%3)",
                   {shown, std::to_string(value.size()), std::string(kDigits - value.size(), '0') + value})});
    } else {
      warnings.push_back({row.line, c + 1, Message("'%1' is not six digits", {shown})});
    }
  }
  return warnings;
}

std::string DescribePlace(const std::string& file, const std::string& sheet, std::size_t line, std::size_t column) {
  if (line == 0) return file;
  if (sheet.empty()) return file + ":" + std::to_string(line) + (column ? ":" + std::to_string(column) : std::string());
  return file + ":" + sheet + ":" + (column ? ColumnLetters(column) : std::string()) + std::to_string(line);
}

std::variant<AddressListReader, AddressListError> AddressListReader::FromBytes(std::string_view bytes,
                                                                               AddressListLimits limits) {
  return FromSource(std::make_unique<lists::MemorySource>(bytes), limits);
}

std::variant<AddressListReader, AddressListError> AddressListReader::OpenFile(const std::string& path,
                                                                              AddressListLimits limits) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // Only opening is checked here; a read failure surfaces from the first pass as the list's error.
  if (!fd) return AddressListError{0, 0, Message("cannot read the address list: %1", {Reason(errno)})};
  return FromSource(std::make_unique<lists::FileSource>(std::move(fd)), limits);
}

std::variant<AddressListReader, AddressListError> AddressListReader::FromSource(std::unique_ptr<lists::Source> source,
                                                                                AddressListLimits limits) {
  auto state = std::make_unique<State>();
  state->limits = limits;
  state->source = std::move(source);
  return Start(std::move(state));
}

const std::vector<const FieldKey*>& AddressListReader::columns() const { return state_->columns; }
ListEncoding AddressListReader::encoding() const { return state_->encoding; }
const std::string& AddressListReader::sheet() const { return state_->sheet; }
std::size_t AddressListReader::rowCount() const { return state_->rows; }
bool AddressListReader::Next(AddressList::Row& row) { return state_->Next(row); }
const std::optional<AddressListError>& AddressListReader::error() const { return state_->error; }
std::optional<AddressListError> AddressListReader::Rewind() {
  state_->done = false;
  // Only Restart runs again, so rowCount, columns and encoding keep what the first pass found.
  state_->error = state_->Restart();
  if (state_->error) state_->error->sheet = state_->sheet;
  return state_->error;
}

EnvelopeFields AddressListReader::Apply(const EnvelopeFields& base, const AddressList::Row& row) const {
  EnvelopeFields fields = base;
  for (std::size_t c = 0; c < state_->columns.size(); ++c) {
    // Columns with no member, such as the NameWord column, are skipped. The loop relies on
    // row.values having one value per column, as Take ensures.
    if (const auto member = state_->columns[c]->member) fields.*member = row.values[c];
  }
  return fields;
}

}  // namespace quillora
