#pragma once

#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/printing/printer.h"

namespace quillora::test {

// A printer object that records what it is asked to do. By default 600
// pixels per inch both ways and printable-area offsets of 100 and 90.
class RecordingPrinter : public TPrinter {
 public:
  struct Text {
    int x, y;
    int height;  // the font's Height when drawn
    Texts text;
    bool operator==(const Text&) const = default;
  };
  struct Job {
    DeviceMode mode;  // as it was when the job started
    std::vector<std::vector<Text>> pages{1};
    bool ended = false;
    bool aborted = false;
  };

  int pixelsPerInchX = 600, pixelsPerInchY = 600;
  int offsetX = 100, offsetY = 90;
  bool hasDeviceMode = true;
  bool lockFails = false;
  int failTextOutAfter = -1;  // throw at this TextOut call (0-based); -1 never

  DeviceMode mode;
  std::vector<Job> jobs;
  int selections = 0;   // SetPrinter calls that took effect
  bool locked = false;  // the device mode, between GlobalLock and GlobalUnlock

  void GetPrinter(std::string& device, std::string& driver, std::string& port, DeviceModeHandle& handle) override {
    device = "Recorder";
    driver = "";
    port = "";
    handle = hasDeviceMode ? 1 : 0;
  }
  DeviceMode* GlobalLock(DeviceModeHandle) override {
    if (lockFails) return nullptr;
    locked = true;
    return &mode;
  }
  void GlobalUnlock(DeviceModeHandle) override { locked = false; }
  void SetPrinter(const std::string&, const std::string&, const std::string&, DeviceModeHandle) override {
    if (printing_) throw Exception("Printing in progress");
    ++selections;
  }
  void BeginDoc() override {
    if (printing_) throw Exception("Printing in progress");
    printing_ = true;
    jobs.push_back({mode});
  }
  void NewPage() override {
    if (!printing_) throw Exception("Printer is not currently printing");
    jobs.back().pages.emplace_back();
  }
  void EndDoc() override {
    if (!printing_) throw Exception("Printer is not currently printing");
    printing_ = false;
    jobs.back().ended = true;
  }
  void Abort() noexcept override {
    if (!printing_) return;
    printing_ = false;
    jobs.back().aborted = true;
  }
  bool Printing() const override { return printing_; }
  int GetDeviceCaps(int index) override {
    switch (index) {
      case LOGPIXELSX: return pixelsPerInchX;
      case LOGPIXELSY: return pixelsPerInchY;
      case PHYSICALOFFSETX: return offsetX;
      case PHYSICALOFFSETY: return offsetY;
      default: return 0;
    }
  }
  PrinterFont& Font() override { return font; }
  void TextOut(int x, int y, const Texts& text) override {
    if (!printing_) throw Exception("Printer is not currently printing");
    if (failTextOutAfter >= 0 && textOuts_++ == failTextOutAfter) throw Exception("Printer went away");
    jobs.back().pages.back().push_back({x, y, font.Height, text});
  }

  PrinterFont font;

 private:
  bool printing_ = false;
  int textOuts_ = 0;
};

// Installs a fresh RecordingPrinter as the application-wide printer for the
// scope of a test and returns it.
class RecordingPrinterScope {
 public:
  RecordingPrinterScope() {
    SetPrinterFactory([this] {
      auto printer = std::make_unique<RecordingPrinter>();
      made_ = printer.get();
      return printer;
    });
  }
  ~RecordingPrinterScope() { SetPrinterFactory(nullptr); }
  RecordingPrinter& operator*() { return static_cast<RecordingPrinter&>(*Printer()); }
  RecordingPrinter* operator->() { return &**this; }
  bool created() const { return made_ != nullptr; }

 private:
  RecordingPrinter* made_ = nullptr;
};

}  // namespace quillora::test
