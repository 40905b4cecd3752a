#pragma once

#include <filesystem>
#include <string>

#include "platform/job_output.h"

namespace quillora {

// A PDF file that each job replaces, whole, when it ends: the job is drawn
// into a new file beside it that is renamed over it only when complete.
class PdfFile : public JobOutput {
 public:
  explicit PdfFile(std::filesystem::path path);
  ~PdfFile() override;
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  const std::string& Name() override;
  std::unique_ptr<QPrinter> NewDevice() override;
  SheetMargins Negotiate(const SheetSize& sheet) override;
  std::string BeginDocument() override;
  void Deliver(const QPrinter& device) override;
  void Discard() noexcept override;

 private:
  const std::filesystem::path path_;
  const std::string name_;
  std::filesystem::path document_;
};

}  // namespace quillora
