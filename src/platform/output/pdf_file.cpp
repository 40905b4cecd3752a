#include "platform/output/pdf_file.h"

#include <QPageLayout>
#include <QPrinter>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/files/atomic_file.h"
#include "core/files/scratch_file.h"
#include "platform/output/written_document.h"

namespace quillora {
namespace {

// Why the document takes no more; empty when it does.
std::string Trouble(const std::string& name, const ReplacementFile& document) {
  const std::string reason = WriteTrouble(document.fd());
  return reason.empty() ? reason : Message("Unable to write to %1: %2", {name, reason});
}

}  // namespace

PdfFile::PdfFile(std::filesystem::path path) : name_(path.string()) {}

PdfFile::~PdfFile() = default;

const std::string& PdfFile::Name() { return name_; }

std::unique_ptr<QPrinter> PdfFile::NewDevice() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Set outright: the name the job is drawn into ends in no ".pdf".
  printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}

// A PDF page takes any size and has no margins.
SheetMedia PdfFile::Negotiate(const SheetSize& sheet, const std::optional<PrintedBox>&) {
  return {.size = sheet, .fit = MediaFit::kSameSize};
}

std::string PdfFile::BeginDocument() {
  document_ = std::make_unique<ReplacementFile>(name_);
  return document_->writablePath();
}

void PdfFile::Deliver(const QPrinter& device) {
  const std::unique_ptr<ReplacementFile> document = std::move(document_);
  try {
    CheckWrittenDocument(document->writablePath(), name_);
  } catch (const Exception&) {
    // The system's reason, as for any file we cannot write.
    if (const std::string reason = WriteTrouble(document->fd()); !reason.empty()) {
      throw FileWriteError(FileWriteError::Kind::kFailed, name_, reason);
    }
    throw;
  }
  const QSizeF page = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
  WriteExactPageSize(document->writablePath(), page.width(), page.height());
  document->Commit();
}

void PdfFile::Discard() noexcept { document_.reset(); }

std::string PdfFile::DocumentTrouble() const { return document_ ? Trouble(name_, *document_) : ""; }

}  // namespace quillora
