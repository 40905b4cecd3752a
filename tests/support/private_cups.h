#pragma once

#include <cups/raster.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillora::test {

// A job as the scheduler reports it.
struct CupsJob {
  int id = 0;
  std::string queue;
  int state = 0;  // IPP job state: 3 pending ... 9 completed
  // Every job attribute as text, the options sent with it included:
  // "media" -> "Custom.120x220mm", "landscape" -> "true", ...
  std::map<std::string, std::string> attributes;

  bool completed() const { return state == 9; }
  // The attribute's text, or "(none)" when the job lacks it.
  std::string Attribute(const std::string& name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? "(none)" : found->second;
  }
  // A member of the job's media-col ("media-source"), or "(none)".
  std::string MediaCol(const std::string& member) const {
    const std::string col = Attribute("media-col");
    for (std::size_t at = col.find(member + "="); at != std::string::npos; at = col.find(member + "=", at + 1)) {
      if (at == 0 || (col[at - 1] != ' ' && col[at - 1] != '{')) continue;
      const std::size_t start = at + member.size() + 1;
      return col.substr(start, col.find_first_of(" }", start) - start);
    }
    return "(none)";
  }
};

// A CUPS scheduler of the test's own: cupsd with its configuration, spool,
// logs and socket in a fresh temporary folder that only its owner can enter.
// While it lives, CUPS_SERVER (and CUPS_SERVERROOT) point this process and
// the programs it starts at it; LPDEST and PRINTER are unset, and HOME is an
// empty folder of its own, so that no user's lpoptions apply. The system's
// CUPS is not touched. The scheduler keeps every job's document; plain
// queues discard what they print, driver queues run the installed filters
// and keep the device's output. Failures throw std::runtime_error.
// A port of the loopback interface that nothing listens on now.
int FreeLoopbackPort();

class PrivateCups {
 public:
  // listenOnLoopback: also on a TCP port of 127.0.0.1, as a print server;
  // debugLog: the filters' debug lines (the command a foomatic driver runs)
  // go into ErrorLog().
  explicit PrivateCups(bool listenOnLoopback = false, bool debugLog = false);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Socket() const { return folder_ / "cups.sock"; }
  // The scheduler's process, for tests that stop or kill it.
  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }  // 0 without one

  // A queue that accepts jobs and prints nothing.
  void AddQueue(const std::string& name);
  // A queue with a driver description, a PPD file or an lpadmin model such
  // as "drv:///sample.drv/generic.ppd", writing what the driver makes for
  // the device into DeviceOutput(name).
  void AddDriverQueue(const std::string& name, const std::string& ppdOrModel);
  // A queue for an IPP printer, on the description CUPS makes from what the
  // printer says of itself (lpadmin -m everywhere).
  void AddEverywhereQueue(const std::string& name, const std::string& printerUri);
  // A class of these queues, accepting jobs.
  void AddClass(const std::string& name, const std::vector<std::string>& members);
  std::filesystem::path DeviceOutput(const std::string& queue) const { return folder_ / "devices" / queue; }
  // A queue default such as "print-scaling-default=fit".
  void SetQueueOption(const std::string& queue, const std::string& option);
  // Holds new jobs on the queue (cupsdisable); they stay pending.
  void Pause(const std::string& queue);
  void SetDefault(const std::string& name);
  // Leaves the scheduler without a default destination; the queue that was
  // the default is made anew, without its past jobs.
  void RemoveDefault();
  void SetAccepting(const std::string& queue, bool accepting);

  // Every job the scheduler knows, finished ones included, oldest first.
  std::vector<CupsJob> Jobs() const;
  // Waits until at least count jobs have completed and returns all jobs;
  // throws, saying what it saw, when that takes longer than the timeout or
  // a job ends otherwise.
  std::vector<CupsJob> WaitForCompletedJobs(std::size_t count,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // The scheduler's log, with what its filters said.
  std::string ErrorLog() const;
  // The document of a job as the scheduler spooled it (a PDF for our jobs).
  std::filesystem::path SpooledDocument(int jobId) const;

 private:
  void WriteConfiguration() const;
  void Start();
  void Stop() noexcept;
  void Admin(const std::vector<std::string>& argv) const;
  std::string LogTail() const;

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
  bool debugLog_ = false;
  std::optional<std::string> default_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

// The description's choices a PostScript job sets ("*InputSlot MF1"), by option.
std::map<std::string, std::string> FeatureChoices(const std::string& postscript);

// The header of the first page of a CUPS raster file, as a raster driver
// reads it; none when the file holds no raster.
std::optional<cups_page_header2_t> FirstRasterHeader(const std::filesystem::path& file);

}  // namespace quillora::test
