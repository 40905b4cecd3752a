#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/envelope/envelope_fields.h"

namespace quillora {

enum class ListEncoding { kUtf8, kGb18030 };

// Bounds that keep a hostile or mistaken list (a device, a runaway export)
// from filling memory or the disk: the whole list, and one value as written
// in it (one printed text).
struct AddressListLimits {
  std::size_t listBytes = std::size_t{1} << 30;
  std::size_t valueBytes = 4096;
};

// An address list: the first row names the columns by settings keys, each
// further row gives one envelope's values for them (as Texts), and
// AddressListReader yields it as a Row.
struct AddressListError {
  std::size_t line;    // from 1; 0 when the list could not be read at all
  std::size_t column;  // the value's place in its row, from 1; 0 when the whole row is at fault
  std::string message;
  std::string sheet{};  // a spreadsheet's, where the place lies
};

struct AddressList {
  struct Row {
    std::size_t line = 0;  // where the row starts, from 1
    std::vector<Texts> values;
    // Why the row cannot be one envelope (more or fewer values than the
    // columns, a number postcode that lost its zeros): it is marked, never
    // printed, and the rest of the list reads on. values are then as far as
    // they could be kept.
    std::optional<AddressListError> fault{};
  };
};

// The column of the word after the recipient's name ("称谓", or "NameWord"
// by key): no field of the settings, so its member is null and Apply leaves
// the fields alone with it.
extern const FieldKey kNameWordColumn;

// The word a row's 称谓 column gives its recipient's name (UTF-8, one of
// kNameWords, "none" read as no word); nullopt where the list has no such
// column or the row leaves it blank, for the template's word. A word not in
// kNameWords is the row's fault, said when the row is read.
std::optional<std::string> ListNameWord(const std::vector<const FieldKey*>& columns, const AddressList::Row& row);

// The row's postcodes that are not six digits, each placed by its column
// (whose field the message leaves to the front end to name): they print,
// but are likely wrong, as a spreadsheet drops a postcode's leading zeros.
std::vector<AddressListError> PostcodeWarnings(const std::vector<const FieldKey*>& columns,
                                               const AddressList::Row& row);

// "list.csv:3:2", or for a spreadsheet "list.xlsx:Sheet1:B3"; a row alone
// (column 0) "list.xlsx:Sheet1:3"; the file alone for line 0.
std::string DescribePlace(const std::string& file, const std::string& sheet, std::size_t line, std::size_t column);

namespace lists {
class RecordReader;
class Source;
}  // namespace lists

// Reads a list in two passes without holding it: the first checks all of it
// and counts its rows, the second yields one row at a time. A file is read
// once, into a ScratchFile on the way, so that the second pass reads the
// list as checked even when the file changes meanwhile.
//
// The format is comma-separated values with RFC 4180 quoting; blank lines
// are skipped, a line break inside quotes becomes one space. The encoding is
// UTF-8 when the list starts with a byte-order mark, is valid UTF-8, or holds
// at least four times as many valid multi-byte UTF-8 characters as faults
// against UTF-8 (a UTF-8 list with a stray row in another encoding);
// otherwise GB18030. The list must be valid in that encoding throughout:
// the first bad byte is refused with its line and column. A row that is
// read but cannot be an envelope as the header says is no refusal of the
// list: it comes with its fault.
class AddressListReader {
 public:
  // Raises Exception when the list's copy cannot be made.
  static std::variant<AddressListReader, AddressListError> OpenFile(const std::string& path,
                                                                    AddressListLimits limits = {});
  // A list from a source of its bytes, at their start.
  static std::variant<AddressListReader, AddressListError> FromSource(std::unique_ptr<lists::Source> source,
                                                                      AddressListLimits limits = {});
  // A spreadsheet's sheet, read by records.
  static std::variant<AddressListReader, AddressListError> FromRecords(std::unique_ptr<lists::RecordReader> records,
                                                                       std::string sheet,
                                                                       AddressListLimits limits = {});
  // bytes must outlive the reader.
  static std::variant<AddressListReader, AddressListError> FromBytes(std::string_view bytes,
                                                                     AddressListLimits limits = {});

  AddressListReader(AddressListReader&&) noexcept;
  AddressListReader& operator=(AddressListReader&&) noexcept;
  ~AddressListReader();

  const std::vector<const FieldKey*>& columns() const;  // into kFieldKeys, or kNameWordColumn
  ListEncoding encoding() const;
  std::size_t rowCount() const;      // as the check counted them
  const std::string& sheet() const;  // empty for a CSV file

  // The next row into row, reusing its storage, with its fault when it has
  // one; false after the last row, or when the list fails now (it changed
  // since the check): then error() says why.
  bool Next(AddressList::Row& row);
  const std::optional<AddressListError>& error() const;
  // Back to the first row, for another pass over the list.
  std::optional<AddressListError> Rewind();

  // base with the row's values in place of the listed fields.
  EnvelopeFields Apply(const EnvelopeFields& base, const AddressList::Row& row) const;

 private:
  struct State;
  explicit AddressListReader(std::unique_ptr<State> state);
  static std::variant<AddressListReader, AddressListError> Start(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quillora
