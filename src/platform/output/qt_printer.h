#pragma once

#include <QPointF>
#include <filesystem>
#include <memory>
#include <string>

#include "core/envelope/test_page.h"
#include "core/printing/printer.h"
#include "platform/output/job_follow_up.h"
#include "platform/output/margin_watch.h"

class QPainter;
class QPrinter;

namespace quillora {

class TextPainter;

class JobOutput;

// Where QtPrinter sends its pages.
struct QtPrinterOptions {
  // CUPS destination to print on; empty for the default destination.
  std::string destination;
  // When set, each job is written to this PDF file instead of being printed
  // (destination is then ignored). The file is replaced only when a job ends.
  std::filesystem::path pdfFile;
};

// The application-wide printer object on Qt PrintSupport: keeps the device
// mode, sets up the device from it and draws each job with the page painter's
// text; where the job goes is its output's business (a CUPS queue, or a PDF
// file when one is named). Needs a QGuiApplication.
class QtPrinter : public TPrinter {
 public:
  // followUp is for jobs sent to a queue: their name, the wait for their
  // outcome, and who hears of it; its warnings also name texts that start in
  // the printer's unprintable margins.
  explicit QtPrinter(QtPrinterOptions options = {}, JobFollowUp followUp = {});
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  void GetPrinter(std::string& device, std::string& driver, std::string& port, DeviceModeHandle& handle) override;
  DeviceMode* GlobalLock(DeviceModeHandle handle) override;
  void GlobalUnlock(DeviceModeHandle handle) override;
  void SetPrinter(const std::string& device, const std::string& driver, const std::string& port,
                  DeviceModeHandle handle) override;

  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() noexcept override;
  bool Printing() const override;

  int GetDeviceCaps(int index) override;

  void DrawTestMarks(const EnvelopeOutline& outline, float shiftRightMm, float shiftDownMm) override;
  PrinterFont& Font() override;
  void TextOut(int x, int y, const Texts& text) override;
  void TextOutDown(int x, int y, int length, int pitch, const Texts& text) override;

 private:
  // What the device queries report, taken once from each device context.
  struct Caps {
    int pixelsPerInchX = 0, pixelsPerInchY = 0;
    int offsetX = 0, offsetY = 0;
  };

  QPrinter& Device();
  std::unique_ptr<QPrinter> MakeDevice();
  int EmPixels() const;
  // The corner on the page, once the margins were told of a text there.
  QPointF TextCorner(int x, int y, const Texts& text);
  void TurnPage();
  // failure, with why the job's document takes no more where that is known.
  std::string WithTrouble(const std::string& failure) const;

  const std::unique_ptr<JobOutput> output_;
  const std::function<void(const std::string&)> warning_;
  const std::function<void(const Texts&, const MarginHit&)> inMargin_;
  DeviceMode mode_;
  PrinterFont font_;
  std::unique_ptr<QPrinter> device_;  // the job's, or an information context
  Caps caps_;
  std::unique_ptr<QPainter> painter_;   // set while a job is open
  std::unique_ptr<TextPainter> texts_;  // draws on painter_
  MarginWatch margins_;                 // the open job's
  // The open job's sheet as drawn, in device pixels: the page's top-left
  // corner of a larger medium that holds it.
  int sheetWidth_ = 0, sheetHeight_ = 0;
  // The open job's medium when the printer centres the sheet on it.
  std::string centredOn_;
  Insertion insertion_;  // how the open job's envelope goes in
};

}  // namespace quillora
