/*
 * Opens an address list and tells a spreadsheet from a CSV list by the zip signature at its start.
 * From a file, the first four bytes are read through a FileSource. A non-zip is rewound and handed
 * to the CSV reader; a zip is read to its end against the byte limit, and its copy is opened as an
 * archive. OpenRows picks the .xlsx or .ods reader by the workbook part the archive holds and
 * wraps it in SheetRecords, which then owns the copy, the archive and the reader. Stop raised
 * while opening comes back as an AddressListError value.
 */
#include "platform/lists/spreadsheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/base/message.h"
#include "core/files/unique_fd.h"
#include "core/lists/byte_source.h"
#include "platform/lists/ods_sheet.h"
#include "platform/lists/sheet_archive.h"
#include "platform/lists/sheet_records.h"
#include "platform/lists/xlsx_sheet.h"

namespace quillora {
namespace {

using lists::SheetArchive;

// The rows of the sheet of the archive that opening gives, and the sheet's
// name; the list in copy, when it is a file.
template <typename Opening>
std::variant<SheetRows, AddressListError> OpenRows(std::unique_ptr<lists::FileSource> copy, const Opening& opening,
                                                   const std::string& sheet, AddressListLimits limits) {
  // rows.sheet receives the chosen sheet's name from XlsxSheet or OdsSheet.
  SheetRows rows;
  try {
    auto archive = std::make_unique<SheetArchive>(opening());
    std::unique_ptr<lists::RecordReader> read;
    // The .xlsx workbook part is checked first, so an archive holding both parts is read as .xlsx.
    if (archive->Has("xl/workbook.xml")) {
      read = lists::XlsxSheet(*archive, sheet, limits, rows.sheet);
    } else if (archive->Has("content.xml")) {
      read = lists::OdsSheet(*archive, sheet, limits, rows.sheet);
    } else {
      return AddressListError{0, 0, Message("the file is a zip archive, but neither an .xlsx nor an .ods spreadsheet")};
    }
    // The reader refers to the archive, so both move into the same SheetRecords. Its members are
    // declared copy_, archive_, sheet_, so they are destroyed reader first and copy last.
    rows.records = std::make_unique<lists::SheetRecords>(std::move(copy), std::move(archive), std::move(read), limits);
  } catch (const lists::Stop& stop) {
    return stop.error;
  }
  return rows;
}

template <typename Opening>
std::variant<AddressListReader, AddressListError> OpenSheet(std::unique_ptr<lists::FileSource> copy,
                                                            const Opening& opening, const std::string& sheet,
                                                            AddressListLimits limits) {
  auto rows = OpenRows(std::move(copy), opening, sheet, limits);
  if (auto* error = std::get_if<AddressListError>(&rows)) return *error;
  SheetRows& sheetRows = std::get<SheetRows>(rows);
  return AddressListReader::FromRecords(std::move(sheetRows.records), sheetRows.sheet, limits);
}

// These are the zip local-file-header signature and the end-of-central-directory signature, which
// an empty archive starts with.
bool IsZip(std::string_view start) { return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06"); }

}  // namespace

std::optional<std::variant<AddressListReader, AddressListError>> SpreadsheetFromBytes(std::string_view bytes,
                                                                                      const std::string& sheet,
                                                                                      AddressListLimits limits) {
  // nullopt lets the caller try other kinds of content.
  if (!IsZip(bytes)) return std::nullopt;
  // The lambda keeps only the view, so bytes must outlive the reader.
  return OpenSheet(
      nullptr, [bytes] { return SheetArchive::OpenBytes(bytes); }, sheet, limits);
}

std::optional<std::variant<SheetRows, AddressListError>> SpreadsheetRowsFromBytes(std::string_view bytes,
                                                                                  const std::string& sheet,
                                                                                  AddressListLimits limits) {
  if (!IsZip(bytes)) return std::nullopt;
  return OpenRows(
      nullptr, [bytes] { return SheetArchive::OpenBytes(bytes); }, sheet, limits);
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
  // A read may return fewer bytes than asked, as from a pipe. The loop stops at end of input, so a
  // 2-byte file gives got = 2 and is not a zip.
  while (got < sizeof start) {
    const ssize_t n = source->Read(start + got, sizeof start - got);
    if (n < 0) return AddressListError{0, 0, Message("cannot read the address list: %1", {lists::Reason(errno)})};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!IsZip(std::string_view(start, got))) {
    if (!sheet.empty()) return AddressListError{0, 0, Message("--sheet goes with a spreadsheet")};
    // Rewinding makes the CSV reader see the four bytes already read as well.
    if (!source->Rewind())
      return AddressListError{0, 0, Message("cannot read the list again: %1", {lists::Reason(errno)})};
    return AddressListReader::FromSource(std::move(source), limits);
  }

  // libzip reads the copy, so every pass reads the list checked.
  std::size_t total = got;
  // total counts the first bytes too, so with a limit of 1000000 a 1000001-byte file is refused
  // before the archive is opened.
  for (char buffer[64 * 1024];;) {
    const ssize_t n = source->Read(buffer, sizeof buffer);
    if (n < 0) return AddressListError{0, 0, Message("cannot read the address list: %1", {lists::Reason(errno)})};
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (total > limits.listBytes) {
      return AddressListError{0, 0, Message("the list is larger than %1 bytes", {std::to_string(limits.listBytes)})};
    }
  }
  // The path is taken before source is moved away. The lambda holds it by reference and runs
  // inside OpenRows, while copy still lives.
  const std::string copy = source->copy().path();
  return OpenSheet(
      std::move(source), [&copy] { return SheetArchive::OpenFile(copy); }, sheet, limits);
}

}  // namespace quillora
