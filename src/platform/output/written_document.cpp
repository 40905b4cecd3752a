#include "platform/output/written_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include <QtGlobal>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/files/unique_fd.h"
#include "core/printing/device_units.h"

namespace quillora {
namespace {

bool ReadAt(int fd, off_t at, std::string& into) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(fd, into.data() + done, into.size() - done, at + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A PDF ends in "startxref", the offset of its cross-reference table, and
// "%%EOF"; a document cut short anywhere lacks them or points past its end.
bool Complete(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 32) return false;
  const off_t tailSize = std::min<off_t>(st.st_size, 256);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  if (!ReadAt(fd, st.st_size - tailSize, tail)) return false;
  std::string_view end(tail);
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.remove_suffix(1);
  if (!end.ends_with("%%EOF")) return false;
  const std::size_t keyword = end.rfind("startxref");
  if (keyword == std::string_view::npos) return false;
  std::string_view number = end.substr(keyword + 9);
  while (!number.empty() && (number.front() == '\n' || number.front() == '\r' || number.front() == ' ')) {
    number.remove_prefix(1);
  }
  long long offset = -1;
  std::from_chars(number.data(), number.data() + number.size(), offset);
  if (offset < 0 || offset + 4 > st.st_size) return false;
  std::string table(4, '\0');
  return ReadAt(fd, static_cast<off_t>(offset), table) && table == "xref";
}

// A number as short as it can be written to a thousandth of a point.
std::string Points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string written(text);
  while (written.back() == '0') written.pop_back();
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

// Qt writes a page's size in whole points, 624 by 340 for 220 by 120 mm.
// Every page object's box, found through the cross-reference table, is
// written over in place, in the exact size and no longer than Qt's six
// decimals, so no offset moves. The box keeps Qt's top edge, where the
// page's drawing starts. False unless at least one page was found and every
// page's box was written: a Qt that writes its documents otherwise must be
// noticed, not print in whole points.
bool WriteExactBoxes(int fd, double width, double height) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const off_t tailSize = std::min<off_t>(st.st_size, 256);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  if (!ReadAt(fd, st.st_size - tailSize, tail)) return false;
  long long xref = -1;
  const std::size_t keyword = tail.rfind("startxref");
  if (keyword == std::string::npos) return false;
  std::size_t at = keyword + 9;
  while (at < tail.size() && (tail[at] == '\n' || tail[at] == '\r' || tail[at] == ' ')) ++at;
  std::from_chars(tail.data() + at, tail.data() + tail.size(), xref);
  std::string header(64, '\0');
  if (xref < 0 || !ReadAt(fd, static_cast<off_t>(xref), header)) return false;
  // "xref", "0 COUNT", then twenty bytes an object.
  long long count = 0;
  const std::size_t counted = header.find(' ', 5);
  if (header.rfind("xref\n0 ", 0) != 0 || counted == std::string::npos) return false;
  std::from_chars(header.data() + counted + 1, header.data() + header.size(), count);
  const std::size_t entries = header.find('\n', counted);
  if (count <= 0 || entries == std::string::npos) return false;
  constexpr std::size_t kEntry = 20, kBatch = 4096;
  const std::string_view old = "/MediaBox [";
  std::size_t pages = 0;
  for (long long first = 0; first < count; first += kBatch) {
    std::string batch(static_cast<std::size_t>(std::min<long long>(kBatch, count - first)) * kEntry, '\0');
    if (!ReadAt(fd, static_cast<off_t>(xref + static_cast<long long>(entries) + 1 + first * kEntry), batch))
      return false;
    for (std::size_t e = 0; e < batch.size(); e += kEntry) {
      if (batch[e + 17] != 'n') continue;
      long long offset = -1;
      std::from_chars(batch.data() + e, batch.data() + e + 10, offset);
      std::string object(256, '\0');
      if (offset < 0 || offset >= st.st_size) continue;
      object.resize(static_cast<std::size_t>(std::min<long long>(256, st.st_size - offset)));
      if (!ReadAt(fd, static_cast<off_t>(offset), object)) continue;
      const std::size_t dictionary = object.find("obj\n<<\n/Type /Page\n");
      const std::size_t box = object.find(old);
      const std::size_t end = box == std::string::npos ? box : object.find(']', box);
      if (dictionary == std::string::npos || dictionary > 16) continue;
      ++pages;
      if (end == std::string::npos) return false;
      double numbers[4] = {};
      std::size_t found = 0;
      const char* read = object.data() + box + old.size();
      for (double& number : numbers) {
        while (*read == ' ') ++read;
        const auto [next, error] = std::from_chars(read, object.data() + end, number);
        if (error != std::errc()) break;
        read = next;
        ++found;
      }
      const double top = numbers[3];
      std::string exact = "[0 " + Points(top - height) + " " + Points(width) + " " + Points(top) + "]";
      const std::size_t oldLength = end + 1 - (box + old.size() - 1);
      if (found < 4 || numbers[0] != 0 || numbers[1] != 0 || exact.size() > oldLength) return false;
      exact.resize(oldLength, ' ');
      if (::pwrite(fd, exact.data(), exact.size(),
                   static_cast<off_t>(offset + static_cast<long long>(box + old.size() - 1))) !=
          static_cast<ssize_t>(exact.size())) {
        return false;
      }
    }
  }
  return pages > 0;
}

}  // namespace

void WriteExactPageSize(const std::string& path, double widthMm, double heightMm) {
  const UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd || !WriteExactBoxes(fd.get(), widthMm * 72 / kExactMmPerInch, heightMm * 72 / kExactMmPerInch)) {
    throw Exception(
        Message("The PDF document that Qt %1 wrote has pages of a form this program does not know, so "
                "their size cannot be made exact",
                {qVersion()}));
  }
}

void CheckWrittenDocument(const std::string& path, const std::string& shownPath) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd || !Complete(fd.get())) {
    throw Exception(Message("Unable to write to %1: the document is incomplete (is the disk full?)", {shownPath}));
  }
}

}  // namespace quillora
