/*
 * Reads and writes address book files. Reading refuses a file past the vCard byte limit, checked
 * by size for a regular file and again while reading for anything else. It then tries vCard, then
 * a spreadsheet, then a plain contact list, and returns either the contacts or one error line
 * naming the file and place. Writing picks the format from the extension and replaces the file
 * atomically.
 */
#include "platform/contacts/contact_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/contacts/contact_list.h"
#include "core/contacts/vcard.h"
#include "core/files/atomic_file.h"
#include "core/files/unique_fd.h"
#include "core/lists/byte_source.h"
#include "platform/lists/spreadsheet.h"

namespace quillora {
namespace {

// Compares the tail of text, with ASCII capitals lowered, against end, which must already be lower
// case: "Book.VCF" ends with ".vcf".
bool EndsWith(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

std::string Located(const std::string& path, std::size_t line, const std::string& message) {
  // A line of 0 means no line is known, giving "a.vcf: message" rather than "a.vcf:0: message".
  return line == 0 ? path + ": " + message : path + ":" + std::to_string(line) + ": " + message;
}

}  // namespace

std::variant<std::vector<Contact>, std::string> ReadContactsFile(const std::string& path) {
  const VCardLimits limits;
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A failure to open is returned as text with the errno reason, not thrown.
  if (!fd) return path + ": " + lists::Reason(errno);
  struct stat status {};
  const auto tooLarge = [&] {
    // The limit is shown in whole megabytes by a shift: a fileBytes of 8388608 shows as 8.
    return Located(path, 0, Message("the file is larger than %1 MB", {std::to_string(limits.fileBytes >> 20)}));
  };
  if (::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<unsigned long long>(status.st_size) > limits.fileBytes) {
    return tooLarge();
  }
  std::string bytes;
  for (char buffer[65536];;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A read interrupted by a signal is retried. Any other read error is thrown, unlike the other
    // failures here, which are returned as text.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(Message("cannot read %1: %2", {path, lists::Reason(errno)}));
    if (n == 0) break;
    // The limit is checked before appending, so the buffer never grows past fileBytes.
    if (bytes.size() + static_cast<std::size_t>(n) > limits.fileBytes) return tooLarge();
    bytes.append(buffer, static_cast<std::size_t>(n));
  }

  if (LooksLikeVCard(bytes)) {
    auto cards = ParseVCards(bytes, limits);
    if (auto* error = std::get_if<VCardError>(&cards)) return Located(path, error->line, error->message);
    return std::get<std::vector<Contact>>(std::move(cards));
  }
  // A note is as long as the window let one write it, not one printed line,
  // so that the book's own export reads back.
  AddressListLimits lists;
  lists.valueBytes = limits.lineBytes;
  // When this yields nothing, the bytes fall through to the plain contact list.
  if (auto sheet = SpreadsheetRowsFromBytes(bytes, "", lists)) {
    if (auto* error = std::get_if<AddressListError>(&*sheet)) {
      return DescribePlace(path, error->sheet, error->line, error->column) + ": " + error->message;
    }
    SheetRows& rows = std::get<SheetRows>(*sheet);
    auto contacts = ParseContactRecords(*rows.records, rows.sheet);
    if (auto* error = std::get_if<AddressListError>(&contacts)) {
      return DescribePlace(path, error->sheet, error->line, error->column) + ": " + error->message;
    }
    return std::get<std::vector<Contact>>(std::move(contacts));
  }
  auto list = ParseContactList(bytes, lists);
  if (auto* error = std::get_if<AddressListError>(&list)) {
    return DescribePlace(path, "", error->line, error->column) + ": " + error->message;
  }
  return std::get<std::vector<Contact>>(std::move(list));
}

std::optional<std::string> WriteContactsFile(const std::string& path, const std::vector<Contact>& contacts) {
  std::string content;
  if (EndsWith(path, ".vcf") || EndsWith(path, ".vcard")) {
    content = WriteVCards(contacts);
  } else if (EndsWith(path, ".csv")) {
    content = WriteContactList(contacts);
  } else {
    // Any other extension is refused before anything is written.
    return Message("%1: the address book is written as .vcf (vCard 4.0) or .csv", {path});
  }
  WriteFileAtomically(path, content);
  return std::nullopt;
}

}  // namespace quillora
