/*
 * Prints a finished PDF through CUPS on a chosen or default destination, using Qt only for the
 * printing device. Found looks the destination up on first use and caches it; NewDevice gives a Qt
 * printer for that same queue, and BeginDocument hands out a scratch file path to write the job
 * into. Deliver reads that file back and streams it as the PDF document of a new job, with the
 * page options taken from the device. The expected order is BeginDocument, writing, then either
 * Deliver or Discard.
 */
#include "platform/cups_queue.h"

#include <cups/cups.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>

#include "core/exception.h"
#include "core/scratch_file.h"
#include "platform/written_document.h"

namespace quillora {
namespace {

struct DestsDeleter {
  // cupsGetNamedDest returns a single destination, so it is freed as an array of one.
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestsDeleter>;

struct DestInfoDeleter {
  void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

// Owns an option array grown by cupsAddOption, which may reallocate it; that is why the pointer is
// passed by address and copying is forbidden.
class CupsOptions {
 public:
  CupsOptions() = default;
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;
  ~CupsOptions() { cupsFreeOptions(count_, options_); }

  void Add(const char* name, const char* value) { count_ = cupsAddOption(name, value, count_, &options_); }
  int count() const { return count_; }
  cups_option_t* options() const { return options_; }

 private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

Dest LookUpDestination(const std::string& name) {
  // An empty name asks CUPS for the default destination.
  Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
  if (!dest) {
    if (name.empty()) throw Exception("There is no default printer currently selected");
    throw Exception("The printer \"" + name + "\" cannot be found: " + cupsLastErrorString());
  }
  return dest;
}

// Built right after the failing call, so cupsLastErrorString describes that call.
Exception NotAccepted() { return Exception(std::string("The printer did not accept the job: ") + cupsLastErrorString()); }

}  // namespace

// What CUPS told of the destination, kept for the queue's life.
struct CupsQueue::Destination {
  Dest dest;
  std::string name;
  DestInfo info;  // asked for at the first job
  std::unique_ptr<ScratchFile> document;  // the open job's
};

CupsQueue::CupsQueue(std::string name) : requested_(std::move(name)) {}

CupsQueue::~CupsQueue() = default;

CupsQueue::Destination& CupsQueue::Found() {
  // The lookup happens on first use only; a failed lookup stores nothing, so each later call tries
  // again.
  if (!destination_) {
    Dest dest = LookUpDestination(requested_);
    // The name CUPS reports, which for an empty request is the default printer's.
    std::string name = dest->name;
    destination_ = std::make_unique<Destination>(Destination{std::move(dest), std::move(name), nullptr, nullptr});
  }
  return *destination_;
}

const std::string& CupsQueue::Name() { return Found().name; }

std::unique_ptr<QPrinter> CupsQueue::NewDevice() {
  const QString name = QString::fromStdString(Name());
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  // Given no valid printer, Qt quietly takes another one.
  if (info.isNull()) throw Exception("Printer selected is not valid");
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // Also rejects a device Qt resolved to another printer name or to a non-native output format.
  if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != name) {
    throw Exception("Printer selected is not valid");
  }
  return printer;
}

std::string CupsQueue::BeginDocument() {
  Destination& found = Found();
  // Replaces any pending document, releasing its scratch file.
  found.document = std::make_unique<ScratchFile>(TemporaryFolder());
  return found.document->path();
}

void CupsQueue::Discard() noexcept {
  if (destination_) destination_->document.reset();
}

void CupsQueue::Deliver(const QPrinter& device) {
  Destination& found = Found();
  // Taken out of the destination at once, so the file is released however Deliver ends, and a
  // second Deliver throws.
  const std::unique_ptr<ScratchFile> document = std::move(found.document);
  if (!document) throw Exception("Printer is not currently printing");
  CheckWrittenDocument(document->path(), "the print job in " + TemporaryFolder());

  // The options Qt itself sends with a document, except that Qt's empty
  // value for landscape reaches the scheduler as false.
  const QPageLayout layout = device.pageLayout();
  CupsOptions options;
  options.Add("media", layout.pageSize().key().toUtf8().constData());
  options.Add("sides", "one-sided");
  if (layout.orientation() == QPageLayout::Landscape) options.Add("landscape", "true");
  const int copies = device.copyCount();
  if (copies > 1) options.Add("copies", std::to_string(copies).c_str());

  cups_dest_t* dest = found.dest.get();
  // The destination info is fetched once and reused for later jobs.
  if (!found.info) found.info.reset(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
  cups_dinfo_t* info = found.info.get();
  int job = 0;
  // Any status above the OK range, or a job id of 0, counts as a refusal.
  if (!info || cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, "", options.count(), options.options()) >
                   IPP_STATUS_OK_EVENTS_COMPLETE || job == 0) {
    throw NotAccepted();
  }
  try {
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, "", CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE) {
      throw NotAccepted();
    }
    char buffer[65536];
    for (off_t at = 0;;) {
      // pread at an explicit offset reads from the file's start whatever the descriptor's
      // position; on EINTR the same offset is retried.
      const ssize_t n = ::pread(document->fd(), buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Exception("The print job could not be read back");
      if (n == 0) break;
      at += n;
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<std::size_t>(n)) != HTTP_STATUS_CONTINUE) {
        throw NotAccepted();
      }
    }
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE) throw NotAccepted();
  } catch (const Exception&) {
    // A job that was created but not finished is cancelled before the error is rethrown.
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    throw;
  }
}

}  // namespace quillora
