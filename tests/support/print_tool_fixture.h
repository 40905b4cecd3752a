#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/print_tool.h"
#include "core/base/exception.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"

namespace quillora::test {

// The tool releases its printer object after each job; this one leaves its
// jobs behind, and fails the job of that index (from 0).
class KeptRecorder : public RecordingPrinter {
 public:
  KeptRecorder(std::vector<Job>& kept, std::size_t failingJob) : kept_(kept), failingJob_(failingJob) {}
  ~KeptRecorder() override { kept_.insert(kept_.end(), jobs.begin(), jobs.end()); }
  void BeginDoc() override {
    if (kept_.size() + jobs.size() == failingJob_) throw Exception("the printer is on fire");
    RecordingPrinter::BeginDoc();
  }

 private:
  std::vector<Job>& kept_;
  const std::size_t failingJob_;
};

// quillora-print run in a folder of the test's own, which is its working
// folder, on the standard envelope's settings file there; what it printed
// kept as recorded, its previews as asked for.
class PrintToolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillora-print-tool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    settings_ = (dir_ / "QLR0.ini").string();
    SaveSettingsFile(StandardEnvelope());
    // Previews named as a user would, relative to the working folder.
    workingFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    SetPrinterFactory(nullptr);
    std::filesystem::current_path(workingFolder_);
    std::filesystem::remove_all(dir_);
  }

  void SaveSettingsFile(const EnvelopeFields& fields) { SaveSettings(settings_, fields, 0, 0); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    jobs_.clear();
    outputs_.clear();
    const OutputFactory factory = [this](const PrintOutput& output) -> PrinterFactory {
      outputs_.push_back(output);
      return [this] { return std::make_unique<KeptRecorder>(jobs_, failingJob_); };
    };
    const PreviewWriter preview = [this](const EnvelopePage& page, const std::string& file, int dpi, bool outline,
                                         PostalCheck) {
      if (previewFailure_) previewFailure_();
      previews_.push_back({page.paperLength, file, dpi, outline});
      return "image " + std::to_string(previews_.size());
    };
    previews_.clear();
    return RunPrintTool(args, {factory, preview, check_}, {out_, err_, false});
  }

  std::filesystem::path dir_, workingFolder_;
  std::string settings_;
  std::ostringstream out_, err_;
  std::vector<RecordingPrinter::Job> jobs_;
  std::vector<PrintOutput> outputs_;
  struct Preview {
    int paperLength;
    std::string file;
    int dpi;
    bool outline;
    bool operator==(const Preview&) const = default;
  };
  std::vector<Preview> previews_;
  PageChecker check_;
  std::function<void()> previewFailure_;
  std::size_t failingJob_ = static_cast<std::size_t>(-1);
};

}  // namespace quillora::test
