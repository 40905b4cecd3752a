#include "platform/output/cups_queue.h"

#include <unistd.h>

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/files/scratch_file.h"
#include "core/text/excerpt.h"
#include "platform/media/sheet_media.h"
#include "platform/output/written_document.h"
#include "platform/scheduler/cups_handles.h"
#include "platform/scheduler/destinations.h"
#include "platform/scheduler/job_outcome.h"
#include "platform/scheduler/scheduler_link.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {
namespace {

// What a scheduler that answers at all takes to answer one question.
constexpr std::chrono::seconds kLastAnswer{1};

Dest LookUpDestination(const std::string& name, const SchedulerWait& wait, const std::stop_token& stop) {
  const SchedulerLink link(wait, stop);
  link.Check();
  Dest dest(cupsGetNamedDest(link.get(), name.empty() ? nullptr : name.c_str(), nullptr));
  if (!dest) {
    // Not having a default printer and not reaching the scheduler at all
    // want different remedies; libcups reports both as a missing printer.
    const std::string missing = cupsLastErrorString();
    if (name.empty()) throw link.Failure(NoDefaultDestination());
    throw link.Failure(Message("The printer \"%1\" cannot be found: %2", {Excerpt(name, kNameChars), missing}));
  }
  return dest;
}

// Why a job's document takes no more, where it lies; empty when it does.
std::string Trouble(const ScratchFile& document) {
  const std::string reason = WriteTrouble(document.fd());
  return reason.empty() ? reason : Message("Unable to write the print job in %1: %2", {document.folder(), reason});
}

Exception NotAccepted(const SchedulerLink& link) {
  // A broken connection leaves the last IPP status at "successful-ok".
  const bool told = cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
  return link.Failure(Message("The printer did not accept the job: %1",
                              {told ? cupsLastErrorString() : Message("the connection to the scheduler broke off")}));
}

// "{media-size={x-dimension=16193 y-dimension=22895} media-source="manual"
// media-type="envelope"}"; empty for a queue that knows no media, unless a
// feed or a type goes with it.
std::string MediaCollection(const SheetMedia& media) {
  std::string members;
  if (media.fit != MediaFit::kAsIs) {
    members = "media-size={x-dimension=" + std::to_string(media.size.width) +
              " y-dimension=" + std::to_string(media.size.length) + "}";
  }
  for (const auto& [name, value] : {std::pair{"media-source", &media.source}, std::pair{"media-type", &media.type}}) {
    if (value->empty() || (value == &media.type && !media.typeOption.empty())) continue;
    // Quoted, so that a user's value stays one value of one member.
    std::string quoted = "\"";
    for (const char c : *value) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    members += (members.empty() ? "" : " ") + std::string(name) + "=" + quoted + "\"";
  }
  return members.empty() ? members : "{" + members + "}";
}

}  // namespace

// What CUPS told of the destination, kept for the queue's life.
struct CupsQueue::Destination {
  Dest dest;
  std::string name;
  DestInfo info;
  // Each sheet's media, settled once a run: asking takes longer than a job.
  // By where the page prints as well: a custom size may suit one page and
  // cut into another.
  std::map<std::tuple<int, int, std::optional<std::tuple<int, int, int, int, bool>>>, SheetMedia> media;
  const SheetMedia* sheet = nullptr;      // the next job's
  std::unique_ptr<ScratchFile> document;  // the open job's
  bool warned = false;
};

CupsQueue::CupsQueue(std::string name, JobFollowUp followUp)
    : requested_(UseServerOf(name)), followUp_(std::move(followUp)) {}

CupsQueue::~CupsQueue() = default;

SchedulerWait CupsQueue::JobWait() {
  if (!job_) job_ = SchedulerWait::Starting(followUp_.patience);
  return *job_;
}

CupsQueue::Destination& CupsQueue::Found() {
  if (followUp_.stop.stop_requested()) throw JobAbandoned();
  if (!destination_) {
    // Outside a job, with time of its own.
    Dest dest =
        LookUpDestination(requested_, job_ ? *job_ : SchedulerWait::Starting(followUp_.patience), followUp_.stop);
    std::string name = dest->name;
    auto found = std::make_unique<Destination>();
    found->dest = std::move(dest);
    found->name = std::move(name);
    destination_ = std::move(found);
  }
  return *destination_;
}

const std::string& CupsQueue::Name() { return Found().name; }

std::unique_ptr<QPrinter> CupsQueue::NewDevice() {
  const QString name = QString::fromStdString(Name());
  // Qt asks the scheduler on libcups' own connection, whose waits are
  // libcups' (a minute a request), so it asks on a thread of its own; a
  // device not made in time is given up on, and the thread left to end.
  struct Made {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::unique_ptr<QPrinter> printer;
  };
  const auto made = std::make_shared<Made>();
  const SchedulerLink link(job_ ? *job_ : SchedulerWait::Starting(followUp_.patience), followUp_.stop);
  std::thread([made, name, address = SchedulerAddress::OfThisThread()] {
    address.UseOnThisThread();
    std::unique_ptr<QPrinter> printer;
    // Given no valid printer, Qt quietly takes another one.
    if (const QPrinterInfo info = QPrinterInfo::printerInfo(name); !info.isNull()) {
      printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
      if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != name) printer.reset();
    }
    const std::lock_guard lock(made->mutex);
    made->printer = std::move(printer);
    made->finished = true;
    made->done.notify_one();
  }).detach();
  std::unique_lock lock(made->mutex);
  while (!made->finished && !link.OutOfTime() && !followUp_.stop.stop_requested())
    made->done.wait_for(lock, std::chrono::milliseconds(100));
  if (!made->finished) throw link.Failure(Message("Printer selected is not valid"));
  if (!made->printer) throw Exception(Message("Printer selected is not valid"));
  return std::move(made->printer);
}

SheetMedia CupsQueue::Negotiate(const SheetSize& sheet, const std::optional<PrintedBox>& printed) {
  // A job begins here: its time runs until its outcome.
  job_ = SchedulerWait::Starting(followUp_.patience);
  Destination& found = Found();
  std::optional<std::tuple<int, int, int, int, bool>> box;
  if (printed) box.emplace(printed->left, printed->top, printed->right, printed->bottom, printed->landscape);
  const auto key = std::make_tuple(sheet.width, sheet.length, box);
  auto known = found.media.find(key);
  if (known == found.media.end()) {
    const SchedulerLink link(JobWait(), followUp_.stop);
    if (!found.info) found.info.reset(cupsCopyDestInfo(link.get(), found.dest.get()));
    if (!found.info) {
      throw link.Failure(Message("The printer \"%1\" cannot say what it supports: %2",
                                 {Excerpt(found.name, kNameChars), cupsLastErrorString()}));
    }
    MediaRequest request;
    request.stop = followUp_.stop;
    for (const auto& [name, value] : followUp_.jobOptions) {
      if (name == "media-source") request.source = value;
      if (name == "media-type") request.type = value;
    }
    SheetMedia chosen = ChooseSheetMedia(found.dest.get(), found.info.get(), sheet, request, printed, JobWait());
    // Chosen without the description, perhaps: not kept for the next job.
    if (followUp_.stop.stop_requested()) throw JobAbandoned();
    known = found.media.emplace(key, std::move(chosen)).first;
  }
  found.sheet = &known->second;
  if (followUp_.settled) followUp_.settled(found.name, sheet, known->second);
  return known->second;
}

std::string CupsQueue::BeginDocument() {
  Destination& found = Found();
  found.document = std::make_unique<ScratchFile>(TemporaryFolder());
  return found.document->path();
}

void CupsQueue::Discard() noexcept {
  job_.reset();
  if (destination_) destination_->document.reset();
}

std::string CupsQueue::DocumentTrouble() const {
  return destination_ && destination_->document ? Trouble(*destination_->document) : "";
}

void CupsQueue::WarnOfQueueState() {
  Destination& found = Found();
  if (!followUp_.warning || std::exchange(found.warned, true)) return;
  const quillora::Destination state = DestinationOf(*found.dest);
  if (state.paused) {
    followUp_.warning(
        Message("the printer \"%1\" is paused; its jobs wait until it is resumed", {Excerpt(found.name, kNameChars)}));
  }
  if (!state.acceptingJobs) {
    followUp_.warning(Message("the printer \"%1\" is rejecting jobs", {Excerpt(found.name, kNameChars)}));
  }
}

void CupsQueue::Deliver(const QPrinter& device) {
  Destination& found = Found();
  // The next job's requests have time of their own.
  const SchedulerWait wait = JobWait();
  job_.reset();
  const std::unique_ptr<ScratchFile> document = std::move(found.document);
  if (!document) throw Exception(Message("Printer is not currently printing"));
  if (!found.sheet) throw Exception(Message("The sheet was not settled with the printer"));
  try {
    CheckWrittenDocument(document->path(), Message("the print job in %1", {document->folder()}));
  } catch (const Exception&) {
    if (const std::string trouble = Trouble(*document); !trouble.empty()) throw Exception(trouble);
    throw;
  }
  const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
  WriteExactPageSize(document->path(), page.width(), page.height());
  WarnOfQueueState();

  // Turned by the page's orientation rather than by the landscape option,
  // whose direction follows each driver description (and IPP Everywhere's
  // has none); and never scaled, whatever the queue's default.
  const QPageLayout layout = device.pageLayout();
  CupsOptions options;
  const std::string media = found.sheet->name.empty() ? layout.pageSize().key().toStdString() : found.sheet->name;
  options.Add("media", media.c_str());
  // Size, feed and type together: the scheduler gives a description's
  // InputSlot and MediaType only what comes inside media-col, and alone
  // media-source and media-type reach no driver.
  const std::string collection = MediaCollection(*found.sheet);
  if (!collection.empty()) options.Add("media-col", collection.c_str());
  // A description's own type option reaches its driver only by its name.
  if (!found.sheet->typeOption.empty()) options.Add(found.sheet->typeOption.c_str(), found.sheet->type.c_str());
  options.Add("sides", "one-sided");
  options.Add("print-scaling", "none");
  if (layout.orientation() == QPageLayout::Landscape) options.Add("orientation-requested", "4");
  const int copies = device.copyCount();
  if (copies > 1) options.Add("copies", std::to_string(copies).c_str());
  for (const auto& [name, value] : followUp_.jobOptions) {
    if (name != "media-source" && name != "media-type") options.Add(name.c_str(), value.c_str());
  }

  cups_dest_t* dest = found.dest.get();
  cups_dinfo_t* info = found.info.get();
  const SchedulerLink link(wait, followUp_.stop);
  http_t* http = link.get();
  int job = 0;
  bool whole = false;
  if (cupsCreateDestJob(http, dest, info, &job, followUp_.jobName.c_str(), options.count(), options.options()) >
          IPP_STATUS_OK_EVENTS_COMPLETE ||
      job == 0) {
    throw NotAccepted(link);
  }
  try {
    if (cupsStartDestDocument(http, dest, info, job, "", CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
      throw NotAccepted(link);
    }
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(document->fd(), buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw Exception(Message("The print job could not be read back"));
      if (n == 0) break;
      at += n;
      if (cupsWriteRequestData(http, buffer, static_cast<std::size_t>(n)) != HTTP_STATUS_CONTINUE) {
        throw NotAccepted(link);
      }
    }
    whole = true;
    if (cupsFinishDestDocument(http, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE) throw NotAccepted(link);
  } catch (const Exception& e) {
    // On a connection of its own, as the job's may be broken, and within
    // what is left of the job's time: a stopped scheduler still finds the
    // request once it goes on. A job given up on is cancelled within a
    // shorter time, as the program waits for that to end.
    bool cancelled = false;
    try {
      const SchedulerLink cancel(followUp_.stop.stop_requested() ? SchedulerWait::Starting(std::chrono::seconds(2))
                                                                 : wait);
      cancelled = cupsCancelDestJob(cancel.get(), dest, job) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    } catch (const Exception&) {
    }
    // A document sent to its end may have been taken before the answer failed.
    if (whole && !cancelled) throw MayYetPrint(e.what(), job);
    throw;
  }
  FollowUp(job, wait);
}

JobOutcomeUnknown CupsQueue::MayYetPrint(const std::string& failure, int job) {
  const std::string& name = Found().name;
  return JobOutcomeUnknown(
      failure + "; " +
          Message("the job %1 was sent and may yet print", {Excerpt(name, kNameChars) + "-" + std::to_string(job)}),
      name, job);
}

void CupsQueue::FollowUp(int job, const SchedulerWait& wait) {
  Destination& found = Found();
  if (followUp_.submitted) followUp_.submitted(found.name, job);
  // A paused queue holds the job until someone resumes it.
  if (followUp_.wait.count() <= 0 || DestinationOf(*found.dest).paused) {
    return;
  }
  // The last question is asked in time to be answered by the job's deadline.
  const auto limit = std::min(followUp_.wait, wait.Left() - kLastAnswer);
  JobOutcome outcome;
  try {
    outcome = WaitForJob(job, std::max(limit, std::chrono::milliseconds(0)), wait);
  } catch (const Exception& e) {
    throw MayYetPrint(e.what(), job);
  }
  if (outcome.completed) return;
  const std::string id = Excerpt(found.name, kNameChars) + "-" + std::to_string(job);
  if (outcome.finished || outcome.state == JobOutcome::State::kStopped)
    throw Exception(Message("The job %1 was not printed: %2", {id, outcome.description}));
  const auto waited = std::min(followUp_.wait, followUp_.patience);
  throw JobOutcomeUnknown(Message("The job %1 is still %2 after %3 s; it may yet print",
                                  {id, outcome.description,
                                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count())}),
                          found.name, job);
}

}  // namespace quillora
