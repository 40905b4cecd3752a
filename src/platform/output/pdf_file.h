#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/output/job_output.h"

namespace quillora {

class ReplacementFile;

// A PDF file that each job replaces, whole, when it ends: the job is drawn
// into a replacement of the file that takes its place only when complete.
class PdfFile : public JobOutput {
 public:
  explicit PdfFile(std::filesystem::path path);
  ~PdfFile() override;
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  const std::string& Name() override;
  std::unique_ptr<QPrinter> NewDevice() override;
  SheetMedia Negotiate(const SheetSize& sheet, const std::optional<PrintedBox>& printed = std::nullopt) override;
  std::string BeginDocument() override;
  void Deliver(const QPrinter& device) override;
  void Discard() noexcept override;
  std::string DocumentTrouble() const override;

 private:
  const std::string name_;
  std::unique_ptr<ReplacementFile> document_;  // the open job's
};

}  // namespace quillora
