#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/output/job_follow_up.h"
#include "platform/output/job_output.h"

namespace quillora {

// A CUPS destination: looked up by name (the default one for an empty name)
// at the first need and kept, with what it says of its media. A job's
// document is drawn into a private temporary file and streamed to the
// scheduler when it ends, so an aborted job never reaches it.
class CupsQueue : public JobOutput {
 public:
  explicit CupsQueue(std::string name, JobFollowUp followUp = {});
  ~CupsQueue() override;
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;

  const std::string& Name() override;
  std::unique_ptr<QPrinter> NewDevice() override;
  SheetMedia Negotiate(const SheetSize& sheet, const std::optional<PrintedBox>& printed = std::nullopt) override;
  std::string BeginDocument() override;
  void Deliver(const QPrinter& device) override;
  void Discard() noexcept override;
  std::string DocumentTrouble() const override;

 private:
  struct Destination;
  Destination& Found();
  void WarnOfQueueState();
  void FollowUp(int job);

  const std::string requested_;
  const JobFollowUp followUp_;
  std::unique_ptr<Destination> destination_;
};

}  // namespace quillora
