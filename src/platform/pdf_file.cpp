/*
 * Writes each job into a hidden temporary file beside the target and renames it over the target
 * when the job is delivered. BeginDocument creates that file and records it in document_. Deliver
 * renames it, while Discard and the destructor remove whatever is still recorded, so at most one
 * job file is held at a time.
 */
#include "platform/pdf_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/exception.h"

namespace quillora {
namespace {

// Permissions that an ordinary new file would get.
mode_t NewFilePermissions() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the result is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void RemoveQuietly(const std::filesystem::path& path) noexcept {
  std::error_code ignored;
  // An empty path means no job file is recorded.
  if (!path.empty()) std::filesystem::remove(path, ignored);
}

}  // namespace

PdfFile::PdfFile(std::filesystem::path path) : path_(std::move(path)), name_(path_.string()) {}

PdfFile::~PdfFile() { Discard(); }

const std::string& PdfFile::Name() { return name_; }

std::unique_ptr<QPrinter> PdfFile::NewDevice() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  return printer;
}

// A PDF page takes any size and has no margins.
SheetMargins PdfFile::Negotiate(const SheetSize&) { return {}; }

std::string PdfFile::BeginDocument() {
  // Drops a job file left by an earlier BeginDocument that was never delivered.
  Discard();
  // Never named *.pdf: Qt would switch a printer to its PDF engine.
  std::string name = (path_.parent_path() / ("." + path_.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(name.data());
  if (fd < 0) throw Exception("Cannot create \"" + name + "\": " + std::strerror(errno));
  // mkstemp creates the file as 0600; it is widened to what an ordinary new file would get.
  fchmod(fd, NewFilePermissions());
  close(fd);
  document_ = name;
  return name;
}

void PdfFile::Deliver(const QPrinter&) {
  // document_ is cleared first, so a later Discard never touches the delivered file; on failure
  // the job file is removed here.
  const std::filesystem::path document = std::exchange(document_, {});
  std::error_code error;
  std::filesystem::rename(document, path_, error);
  if (error) {
    RemoveQuietly(document);
    throw Exception("Cannot write \"" + name_ + "\": " + error.message());
  }
}

void PdfFile::Discard() noexcept { RemoveQuietly(std::exchange(document_, {})); }

}  // namespace quillora
