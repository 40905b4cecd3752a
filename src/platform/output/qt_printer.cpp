/*
 * Provides a device-mode style printing interface (device mode, device caps, BeginDoc, NewPage,
 * EndDoc, TextOut) on a Qt QPrinter. The output is a PDF file when a path is given, and otherwise
 * a CUPS queue. The QPrinter is built from mode_ at first need and kept, together with its
 * capabilities, until SetPrinter drops it. BeginDoc settles the medium with the output, sets up
 * the margin watch and the insertion hint, then opens the output's document and a painter. A job
 * is open exactly while painter_ exists: text and page calls are valid only between BeginDoc and
 * EndDoc or Abort. EndDoc hands the document to the output, and Abort or a failed write discards
 * it.
 */
#include "platform/output/qt_printer.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/printing/device_units.h"
#include "core/text/excerpt.h"
#include "core/units/length.h"
#include "platform/output/cups_queue.h"
#include "platform/output/pdf_file.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/page_painter.h"
#include "platform/paint/test_page_marks.h"

namespace quillora {
namespace {

// The only handle GlobalLock answers; any other value gets nullptr.
constexpr DeviceModeHandle kModeHandle = 1;
constexpr int kDefaultPoints = 12;

std::unique_ptr<JobOutput> OutputFor(const QtPrinterOptions& options, const JobFollowUp& followUp) {
  // A PDF path takes precedence over any destination named in the options.
  if (!options.pdfFile.empty()) return std::make_unique<PdfFile>(options.pdfFile);
  return std::make_unique<CupsQueue>(options.destination, followUp);
}

// The sheet the device mode asks for; invalid when the printer's own default
// should be kept.
QPageSize SheetOf(const DeviceMode& mode) {
  // Custom sizes are in tenths of a millimetre: 2200 by 1100 gives 220 by 110 mm. A zero or
  // negative side keeps the printer's default.
  if (mode.dmPaperSize == DMPAPER_USER) {
    if (mode.dmPaperWidth <= 0 || mode.dmPaperLength <= 0) return {};
    return QPageSize(
        QSizeF(Length::Tenths(mode.dmPaperWidth).millimetres(), Length::Tenths(mode.dmPaperLength).millimetres()),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  }
  // Qt maps the paper number to its own id; a number it does not know gives Custom, which also
  // keeps the default.
  const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
  return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

// The sheet as it is fed, portrait.
SheetSize FedSheet(const QPrinter& device) {
  const QSizeF mm = device.pageLayout().pageSize().size(QPageSize::Millimeter);
  // Rounded to hundredths of a millimetre, so that it compares exactly with the negotiated
  // medium's size.
  return {Length::Millimetres(mm.width()).RoundedHundredths(), Length::Millimetres(mm.height()).RoundedHundredths()};
}

}  // namespace

QtPrinter::QtPrinter(QtPrinterOptions options, JobFollowUp followUp)
    : output_(OutputFor(options, followUp)),
      warning_(std::move(followUp.warning)),
      inMargin_(std::move(followUp.inMargin)) {}

// A job still open at destruction is discarded, never delivered.
QtPrinter::~QtPrinter() { Abort(); }

std::unique_ptr<QPrinter> QtPrinter::MakeDevice() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw Exception(Message("Printing needs the application object"));
  }
  std::unique_ptr<QPrinter> printer = output_->NewDevice();
  // Size and orientation one by one: a whole page layout is refused by
  // printers that do not list the size.
  const QPageSize sheet = SheetOf(mode_);
  if (sheet.isValid()) printer->setPageSize(sheet);
  printer->setPageOrientation(mode_.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
  printer->setFullPage(true);
  // A zero or negative copy count prints once.
  printer->setCopyCount(std::max<int>(1, mode_.dmCopies));
  printer->setDocName(QString());
  return printer;
}

QPrinter& QtPrinter::Device() {
  if (!device_) {
    std::unique_ptr<QPrinter> device = MakeDevice();
    // The printable area as the printer's minimum margins leave it.
    QPageLayout layout = device->pageLayout();
    // The paint rectangle under the minimum margins gives the printable area's corner, which
    // GetDeviceCaps reports as the physical offsets.
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(layout.minimumMargins());
    const QRect area = layout.paintRectPixels(device->resolution());
    caps_ = {device->logicalDpiX(), device->logicalDpiY(), area.left(), area.top()};
    device_ = std::move(device);
  }
  return *device_;
}

void QtPrinter::GetPrinter(std::string& device, std::string& driver, std::string& port, DeviceModeHandle& handle) {
  device = output_->Name();
  driver.clear();
  port.clear();
  handle = kModeHandle;
}

DeviceMode* QtPrinter::GlobalLock(DeviceModeHandle handle) { return handle == kModeHandle ? &mode_ : nullptr; }

void QtPrinter::GlobalUnlock(DeviceModeHandle) {}

// Dropping the device makes the next Device call rebuild it from mode_ as edited since. This is
// refused mid-job, because the open painter draws on that device.
void QtPrinter::SetPrinter(const std::string&, const std::string&, const std::string&, DeviceModeHandle) {
  if (Printing()) throw Exception(Message("Printing in progress"));
  device_.reset();
}

void QtPrinter::BeginDoc() {
  if (Printing()) throw Exception(Message("Printing in progress"));
  QPrinter& device = Device();
  // Without the face every character would print as a box.
  EnvelopeFace::Chosen();
  // Settled before anything is drawn: a sheet the printer cannot take is
  // refused with nothing sent.
  const SheetSize sheet = FedSheet(device);
  const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
  const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
  std::optional<PrintedBox> printed;
  // The laid-out box is turned into fed-sheet coordinates before negotiation, so the output can
  // weigh where the page prints.
  if (mode_.printed) printed = FedBox(*mode_.printed, landscape, mode_.turned, page.width(), page.height());
  const SheetMedia media = output_->Negotiate(sheet, printed);
  const QRect pixels = device.pageLayout().fullRectPixels(device.resolution());
  sheetWidth_ = pixels.width();
  // Taken before the page may grow to a larger medium, so the half turn stays about the requested
  // sheet.
  sheetHeight_ = pixels.height();
  // On a larger medium the page grows to it and the sheet keeps the page's
  // top-left corner, unscaled.
  centredOn_.clear();
  // centredOn_ names the medium only when the feed centres the sheet on it; DrawTestMarks uses it
  // for its note.
  if (media.size != sheet) {
    if (media.centred) centredOn_ = media.name;
    device.setPageSize(QPageSize(
        QSizeF(Length::Hundredths(media.size.width).millimetres(), Length::Hundredths(media.size.length).millimetres()),
        QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  }
  margins_ = MarginWatch::OnMedium(media, sheet, landscape, mode_.turned, page.width(), page.height());
  insertion_ = HowToInsert(landscape, mode_.turned, media.feed);
  // Set before the painter begins, since that is when the device opens the named file.
  device.setOutputFileName(QString::fromStdString(output_->BeginDocument()));
  auto painter = std::make_unique<QPainter>();
  // On failure the document is dropped and so is the device, so the next attempt rebuilds it from
  // scratch.
  if (!painter->begin(&device)) {
    output_->Discard();
    device_.reset();
    throw Exception(Message("Printer selected is not valid"));
  }
  painter_ = std::move(painter);
  texts_ = std::make_unique<TextPainter>(*painter_);
  // The first page gets the half turn here; NewPage applies it to each later page.
  TurnPage();
}

void QtPrinter::TurnPage() {
  if (!mode_.turned) return;
  painter_->resetTransform();
  // Moving the origin to the far corner and rotating 180° maps (0, 0) to (sheetWidth_,
  // sheetHeight_), turning the sheet about its centre.
  painter_->translate(sheetWidth_, sheetHeight_);
  painter_->rotate(180);
}

void QtPrinter::NewPage() {
  if (!Printing()) throw Exception(Message("Printer is not currently printing"));
  if (!device_->newPage()) throw Exception(WithTrouble(Message("Cannot start a new page")));
  TurnPage();
}

void QtPrinter::EndDoc() {
  if (!Printing()) throw Exception(Message("Printer is not currently printing"));
  // The text painter holds a reference to the painter, so it goes first.
  texts_.reset();
  const bool written = painter_->end();
  // Idle from here on, whatever becomes of the document.
  painter_.reset();
  if (!written) {
    // The trouble is read before Discard, because it comes from the document that Discard drops.
    const std::string message = WithTrouble(Message("The print job could not be written"));
    output_->Discard();
    throw Exception(message);
  }
  // Any failure to deliver propagates, but the printer is already idle, so a new job may begin.
  output_->Deliver(*device_);
}

void QtPrinter::Abort() noexcept {
  if (!Printing()) return;
  texts_.reset();
  try {
    // Errors from ending the painter are swallowed to keep Abort noexcept; the document is
    // discarded either way.
    painter_->end();
  } catch (...) {
  }
  painter_.reset();
  output_->Discard();
}

bool QtPrinter::Printing() const { return painter_ != nullptr; }

std::string QtPrinter::WithTrouble(const std::string& failure) const {
  // Qt says only that it failed; a full folder is the common cause.
  const std::string trouble = output_->DocumentTrouble();
  return trouble.empty() ? failure : Message("%1: %2", {failure, trouble});
}

int QtPrinter::GetDeviceCaps(int index) {
  // Called only so that caps_ is filled; any index not listed reads as 0.
  Device();
  switch (index) {
    case LOGPIXELSX: return caps_.pixelsPerInchX;
    case LOGPIXELSY: return caps_.pixelsPerInchY;
    case PHYSICALOFFSETX: return caps_.offsetX;
    case PHYSICALOFFSETY: return caps_.offsetY;
    default: return 0;
  }
}

void QtPrinter::DrawTestMarks(const EnvelopeOutline& outline, float shiftRightMm, float shiftDownMm) {
  if (!Printing()) throw Exception(Message("Printer is not currently printing"));
  painter_->save();
  // Shifts in millimetres become device pixels: millimetres times dots per inch, divided by
  // kExactMmPerInch.
  painter_->translate(shiftRightMm * caps_.pixelsPerInchX / kExactMmPerInch,
                      shiftDownMm * caps_.pixelsPerInchY / kExactMmPerInch);
  // Where the feed centres the envelope on a larger size, the page cannot
  // know where it lies: the measured shift says.
  const QString note =
      centredOn_.empty()
          ? QString()
          : QString::fromStdString(
                Message("The printer centres the envelope on %1: the shift measured here puts it right", {centredOn_}));
  PaintTestMarks(*painter_, outline, {caps_.pixelsPerInchX, caps_.pixelsPerInchY}, note);
  // Beside the crosses, right of the middle and below it: where the feed's
  // envelope goes, for the next one.
  const MmRect& e = outline.envelope;
  const double x = caps_.pixelsPerInchX / kExactMmPerInch, y = caps_.pixelsPerInchY / kExactMmPerInch;
  // For a 220 by 110 mm envelope, across is min(50, 66) = 50 mm and down is min(55, 49.5) = 49.5
  // mm.
  const double across = std::min(50.0, e.width * 0.3), down = std::min(across * 1.1, e.height * 0.45);
  PaintInsertion(*painter_, QRectF((e.left + e.width * 0.5) * x, (e.top + e.height * 0.5) * y, across * x, down * y),
                 insertion_);
  painter_->restore();
}

PrinterFont& QtPrinter::Font() { return font_; }

int QtPrinter::EmPixels() const {
  // A height of zero means 12 points at the vertical resolution, at least 1 pixel: 100 pixels at
  // 600 dpi. Negative heights use their magnitude, and INT_MIN, which cannot be negated, becomes
  // INT_MAX.
  if (font_.Height == 0) return std::max(1, kDefaultPoints * caps_.pixelsPerInchY / 72);
  return font_.Height == INT_MIN ? INT_MAX : std::abs(font_.Height);
}

void QtPrinter::TextOut(int x, int y, const Texts& text) {
  const QPointF corner = TextCorner(x, y, text);
  texts_->Draw(corner, text);
}

void QtPrinter::TextOutDown(int x, int y, int length, int pitch, const Texts& text) {
  const QPointF corner = TextCorner(x, y, text);
  texts_->DrawDown(corner, length, pitch, text);
}

QPointF QtPrinter::TextCorner(int x, int y, const Texts& text) {
  if (!Printing()) throw Exception(Message("Printer is not currently printing"));
  texts_->SetEmPixels(EmPixels());
  texts_->SetFace(font_.Face);
  // Callers place text relative to the printable area; adding the physical offsets gives page
  // coordinates, which is what the margins and the turn use.
  const QPointF corner(static_cast<double>(x) + caps_.offsetX, static_cast<double>(y) + caps_.offsetY);
  // Checked only when someone is listening. inMargin takes precedence over warning, and FindOnce
  // records each place even when it is the only one told.
  if (warning_ || inMargin_) {
    const std::optional<MarginHit> hit = margins_.FindOnce(corner.x() * kExactMmPerInch / caps_.pixelsPerInchX,
                                                           corner.y() * kExactMmPerInch / caps_.pixelsPerInchY);
    if (hit && inMargin_) {
      inMargin_(text, *hit);
    } else if (hit) {
      warning_(Message("\"%1\" %2", {Excerpt(FromTexts(text), 24), DescribeMarginHit(*hit)}));
    }
  }
  return corner;
}

}  // namespace quillora
