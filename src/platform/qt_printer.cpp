/*
 * Implements a printer interface of locked device modes and device caps over Qt's QPrinter and
 * CUPS, or over a PDF file when the options name one. Destination resolves the CUPS destination
 * once. Device builds the QPrinter from mode_ on first use and records its resolution and
 * printable offsets in caps_. BeginDoc opens a painter on a new temporary file, and NewPage and
 * TextOut draw through it. EndDoc closes the painter and hands the file to Submit, which renames
 * it over the PDF or streams it to CUPS as a job. A job is running exactly while painter_ exists.
 */
#include "platform/qt_printer.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "core/exception.h"

namespace quillora {
namespace {

// The only handle GetPrinter gives out and GlobalLock accepts.
constexpr DeviceModeHandle kModeHandle = 1;

// A Song face with Simplified Chinese glyph forms; left to itself, Qt's
// fallback picks the Japanese variants of some characters.
constexpr char kFace[] = "Noto Serif CJK SC";
constexpr int kDefaultPoints = 12;

struct DestsDeleter {
  // cupsGetNamedDest returns a single destination, so one is freed.
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

struct CupsOptions {
  int count = 0;
  cups_option_t* options = nullptr;
  CupsOptions() = default;
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;
  ~CupsOptions() { cupsFreeOptions(count, options); }
  // cupsAddOption returns the new count and may move the array, so both fields are updated
  // together.
  void Add(const char* name, const char* value) { count = cupsAddOption(name, value, count, &options); }
};

using Dest = std::unique_ptr<cups_dest_t, DestsDeleter>;

Dest LookUpDestination(const std::string& name) {
  // A null name asks CUPS for the default destination.
  Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
  if (!dest) {
    if (name.empty()) throw Exception("There is no default printer currently selected");
    throw Exception("The printer \"" + name + "\" cannot be found: " + cupsLastErrorString());
  }
  return dest;
}

Exception NotAccepted() { return Exception(std::string("The printer did not accept the job: ") + cupsLastErrorString()); }

// The sheet the device mode asks for; invalid when the printer's own default
// should be kept.
QPageSize SheetOf(const DeviceMode& mode) {
  // Custom sizes are in tenths of a millimetre: 2200 by 1100 gives a sheet of 220 by 110 mm.
  // ExactMatch keeps Qt from snapping it to a nearby standard size.
  if (mode.dmPaperSize == DMPAPER_USER) {
    if (mode.dmPaperWidth <= 0 || mode.dmPaperLength <= 0) return {};
    return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
  }
  const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
  // Qt's id for the paper code. When Qt knows none, the printer's own default stays.
  return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

// Creates a new empty file from a pattern ending in XXXXXX, with the given
// permissions, and returns its name.
std::filesystem::path MakeUniqueFile(const std::filesystem::path& pattern, mode_t permissions) {
  std::string name = pattern.string();
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    throw Exception("Cannot create \"" + name + "\": " + std::strerror(errno));
  }
  fchmod(fd, permissions);
  close(fd);
  return name;
}

// Removes the file, if it is still there, at the end of the scope.
struct RemovedAtEnd {
  const std::filesystem::path path;
  explicit RemovedAtEnd(std::filesystem::path file) : path(std::move(file)) {}
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
  ~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

std::filesystem::path TempFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // Falls back to /tmp when the system names no temporary directory.
  return error ? std::filesystem::path("/tmp") : folder;
}

// Permissions that an ordinary new file would get.
mode_t NewFilePermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// What CUPS told of the destination, kept for the printer object's life.
struct QtPrinter::CupsDestination {
  Dest dest;
  cups_dinfo_t* info = nullptr;  // asked for at the first job
  explicit CupsDestination(Dest found) : dest(std::move(found)) {}
  CupsDestination(const CupsDestination&) = delete;
  CupsDestination& operator=(const CupsDestination&) = delete;
  ~CupsDestination() {
    if (info) cupsFreeDestInfo(info);
  }
};

QtPrinter::QtPrinter(QtPrinterOptions options) : options_(std::move(options)) {}

QtPrinter::~QtPrinter() { Abort(); }

const std::string& QtPrinter::Destination() {
  // Resolved once. For PDF output the destination is the file's path, and CUPS is never asked.
  if (!destination_) {
    if (options_.pdfFile.empty()) {
      cups_ = std::make_unique<CupsDestination>(LookUpDestination(options_.destination));
      destination_ = cups_->dest->name;
    } else {
      destination_ = options_.pdfFile.string();
    }
  }
  return *destination_;
}

std::unique_ptr<QPrinter> QtPrinter::MakeDevice() {
  // A QPrinter is made only under a QGuiApplication; a core application alone is refused with an
  // exception.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw Exception("Printing needs the application object");
  }
  std::unique_ptr<QPrinter> printer;
  if (!options_.pdfFile.empty()) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
  } else {
    const QString name = QString::fromStdString(Destination());
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // Given no valid printer, Qt quietly takes another one.
    if (info.isNull()) throw Exception("Printer selected is not valid");
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // The printer Qt built must be the native printer of exactly this name.
    if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != name) {
      throw Exception("Printer selected is not valid");
    }
  }
  // Size and orientation one by one: a whole page layout is refused by
  // printers that do not list the size.
  const QPageSize sheet = SheetOf(mode_);
  // An invalid sheet leaves the printer's default size.
  if (sheet.isValid()) printer->setPageSize(sheet);
  printer->setPageOrientation(mode_.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
  // With full page on, painter coordinates start at the sheet's corner, not at the printable area.
  // TextOut adds the offsets for that reason.
  printer->setFullPage(true);
  // A copy count of zero or less still prints one copy.
  printer->setCopyCount(std::max<int>(1, mode_.dmCopies));
  printer->setDocName(QString());
  return printer;
}

QPrinter& QtPrinter::Device() {
  if (!device_) {
    std::unique_ptr<QPrinter> device = MakeDevice();
    // The printable area as the printer's minimum margins leave it.
    QPageLayout layout = device->pageLayout();
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(layout.minimumMargins());
    const QRect area = layout.paintRectPixels(device->resolution());
    // Offsets are the printable area's corner in device pixels. They are fixed when the device is
    // made.
    caps_ = {device->logicalDpiX(), device->logicalDpiY(), area.left(), area.top()};
    device_ = std::move(device);
  }
  return *device_;
}

void QtPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port,
                           DeviceModeHandle& handle) {
  device = Destination();
  driver.clear();
  port.clear();
  handle = kModeHandle;
}

// Changes made through this pointer reach a device only when it is made again, after SetPrinter
// has dropped the old one.
DeviceMode* QtPrinter::GlobalLock(DeviceModeHandle handle) { return handle == kModeHandle ? &mode_ : nullptr; }

void QtPrinter::GlobalUnlock(DeviceModeHandle) {}

void QtPrinter::SetPrinter(const std::string&, const std::string&, const std::string&, DeviceModeHandle) {
  if (Printing()) throw Exception("Printing in progress");
  // The next Device call rebuilds the printer and caps_ from mode_.
  device_.reset();
}

void QtPrinter::BeginDoc() {
  if (Printing()) throw Exception("Printing in progress");
  QPrinter& device = Device();
  // Never named *.pdf: Qt would switch a printer to its PDF engine.
  const std::filesystem::path file =
      options_.pdfFile.empty()
          ? MakeUniqueFile(TempFolder() / "quillora-job-XXXXXX", 0600)
          : MakeUniqueFile(options_.pdfFile.parent_path() / ("." + options_.pdfFile.filename().string() + ".XXXXXX"),
                           NewFilePermissions());
  device.setOutputFileName(QString::fromStdString(file.string()));
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&device)) {
    // The file is removed when this scope ends. The device is dropped so that the next attempt
    // builds a new one.
    const RemovedAtEnd unused{file};
    device_.reset();
    throw Exception("Printer selected is not valid");
  }
  painter_ = std::move(painter);
  // Set last, so Printing stays false whenever anything above throws.
  jobFile_ = file;
}

void QtPrinter::NewPage() {
  if (!Printing()) throw Exception("Printer is not currently printing");
  if (!device_->newPage()) throw Exception("Cannot start a new page");
}

void QtPrinter::EndDoc() {
  if (!Printing()) throw Exception("Printer is not currently printing");
  const bool written = painter_->end();
  // Reset before any exception, so the printer is idle even when the document failed to write.
  painter_.reset();
  // Idle from here on, whatever becomes of the document.
  const RemovedAtEnd document{std::exchange(jobFile_, {})};
  if (!written) throw Exception("The print job could not be written");
  // The job file is removed once Submit returns or throws.
  Submit(document.path);
}

void QtPrinter::Submit(const std::filesystem::path& document) {
  if (!options_.pdfFile.empty()) {
    std::error_code error;
    std::filesystem::rename(document, options_.pdfFile, error);
    // The job file left behind is removed by the caller's RemovedAtEnd.
    if (error) throw Exception("Cannot write \"" + options_.pdfFile.string() + "\": " + error.message());
    return;
  }
  // The options Qt itself sends with a document, except that Qt's empty
  // value for landscape reaches the scheduler as false.
  const QPageLayout layout = device_->pageLayout();
  CupsOptions options;
  options.Add("media", layout.pageSize().key().toUtf8().constData());
  options.Add("sides", "one-sided");
  if (layout.orientation() == QPageLayout::Landscape) options.Add("landscape", "true");
  const int copies = device_->copyCount();
  // Copies are sent only when more than one is wanted.
  if (copies > 1) options.Add("copies", std::to_string(copies).c_str());

  cups_dest_t* dest = cups_->dest.get();
  // Destination details are fetched at the first submitted job and reused for later ones.
  if (!cups_->info) cups_->info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  cups_dinfo_t* info = cups_->info;
  int job = 0;
  // A status above IPP_STATUS_OK_EVENTS_COMPLETE is an error, and a job id of 0 means no job was
  // created.
  if (!info || cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, "", options.count, options.options) >
                   IPP_STATUS_OK_EVENTS_COMPLETE || job == 0) {
    throw NotAccepted();
  }
  try {
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, "", CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE) {
      throw NotAccepted();
    }
    std::ifstream in(document, std::ios::binary);
    char buffer[65536];
    // Full 64 KiB blocks are sent first, then the last partial block, which read flags as a
    // failure but still counts in gcount.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<std::size_t>(in.gcount())) !=
          HTTP_STATUS_CONTINUE) {
        throw NotAccepted();
      }
    }
    // in.bad catches a read error that ended the loop early.
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) > IPP_STATUS_OK_EVENTS_COMPLETE || in.bad()) {
      throw NotAccepted();
    }
  } catch (const Exception&) {
    // Cancels the job so that a partial document is not left queued.
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    throw;
  }
}

void QtPrinter::Abort() noexcept {
  if (!Printing()) return;
  try {
    // Abort is noexcept, so any exception from ending the painter is swallowed.
    painter_->end();
  } catch (...) {
  }
  painter_.reset();
  // Removes the unfinished job file at once.
  const RemovedAtEnd document{std::exchange(jobFile_, {})};
}

bool QtPrinter::Printing() const { return painter_ != nullptr; }

int QtPrinter::GetDeviceCaps(int index) {
  // Ensures caps_ is filled even before any job. An unknown index gives 0.
  Device();
  switch (index) {
    case LOGPIXELSX: return caps_.pixelsPerInchX;
    case LOGPIXELSY: return caps_.pixelsPerInchY;
    case PHYSICALOFFSETX: return caps_.offsetX;
    case PHYSICALOFFSETY: return caps_.offsetY;
    default: return 0;
  }
}

PrinterFont& QtPrinter::Font() { return font_; }

int QtPrinter::EmPixels() const {
  // INT_MIN cannot be negated, so it maps to INT_MAX.
  if (font_.Height == INT_MIN) return INT_MAX;
  if (font_.Height < 0) return -font_.Height;
  // A height of 0 means 12 points: at 600 dpi, 12 * 600 / 72 = 100 pixels.
  if (font_.Height == 0) return std::max(1, kDefaultPoints * caps_.pixelsPerInchY / 72);
  // A positive height is the whole cell; scale it to the em.
  QFont font(QString::fromLatin1(kFace));
  font.setPixelSize(font_.Height);
  const QFontMetricsF metrics(font, device_.get());
  // em = H * H / (ascent + descent) measured at pixel size H: for H = 100 and ascent plus descent
  // of 130, em is about 76.9 and is truncated to 76.
  const double em = static_cast<double>(font_.Height) * font_.Height / (metrics.ascent() + metrics.descent());
  return static_cast<int>(std::clamp(em, 1.0, static_cast<double>(INT_MAX)));
}

void QtPrinter::TextOut(int x, int y, const Texts& text) {
  if (!Printing()) throw Exception("Printer is not currently printing");
  const QString drawn = QString::fromStdString(FromTexts(text));
  QFont font(QString::fromLatin1(kFace));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(EmPixels());
  painter_->setFont(font);
  const QFontMetricsF metrics(font, device_.get());
  // x and y count from the printable area, while full-page coordinates start at the sheet's
  // corner.
  const QPointF corner(static_cast<double>(x) + caps_.offsetX, static_cast<double>(y) + caps_.offsetY);
  painter_->fillRect(QRectF(corner, QSizeF(metrics.horizontalAdvance(drawn), metrics.ascent() + metrics.descent())),
                     Qt::white);
  painter_->setPen(Qt::black);
  // drawText places the baseline, so the ascent is added to put the text's top at the corner.
  painter_->drawText(QPointF(corner.x(), corner.y() + metrics.ascent()), drawn);
}

}  // namespace quillora
