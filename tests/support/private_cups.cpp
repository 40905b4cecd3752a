/*
 * Runs a private CUPS scheduler for tests. The constructor makes a short temporary folder and
 * writes cups-files.conf and cupsd.conf into it. It saves and then repoints CUPS_SERVER,
 * CUPS_SERVERROOT and HOME, and starts cupsd in the foreground, waiting for its socket. Queues and
 * classes are managed through lpadmin and the CUPS tools via Admin, while Jobs talks IPP over a
 * fresh connection. Stop, called from the destructor or a failed constructor, ends cupsd, restores
 * the saved variables and deletes the folder. FeatureChoices and FirstRasterHeader inspect what
 * filters produced.
 */
#include "support/private_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "support/run_command.h"

// The environment cupsd inherits, which by Start already holds the private CUPS_SERVER and HOME.
extern char** environ;

namespace quillora::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The CUPS programs live in sbin, which a user's PATH may lack.
std::string Tool(const std::string& name) {
  // The bare name is returned when none of these folders has it.
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    const std::string path = dir + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// Deleters for the unique_ptr aliases below, so connections are closed and IPP messages freed on
// every exit path, throws included.
struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// A connection of our own, so that nothing cached in libcups is involved.
Http Connect(const std::filesystem::path& socket) {
  // Port 0 with AF_LOCAL connects to the socket path, blocking, with a 2000 ms timeout. A null
  // result means cupsd is not listening yet.
  return Http(httpConnect2(socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr));
}

std::string JobStateName(int state) {
  switch (state) {
    case IPP_JSTATE_PENDING: return "pending";
    case IPP_JSTATE_HELD: return "held";
    case IPP_JSTATE_PROCESSING: return "processing";
    case IPP_JSTATE_STOPPED: return "stopped";
    case IPP_JSTATE_CANCELED: return "canceled";
    case IPP_JSTATE_ABORTED: return "aborted";
    case IPP_JSTATE_COMPLETED: return "completed";
    // Unknown states print as their number.
    default: return std::to_string(state);
  }
}

// Produces, for instance, "job 3 on envelopes completed, job 4 on envelopes pending".
std::string Describe(const std::vector<CupsJob>& jobs) {
  if (jobs.empty()) return "no jobs";
  std::string text;
  for (const CupsJob& job : jobs) {
    if (!text.empty()) text += ", ";
    text += "job " + std::to_string(job.id) + " on " + job.queue + " " + JobStateName(job.state);
  }
  return text;
}

}  // namespace

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
// is closed before returning, so the port is free again but not reserved.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (fd >= 0) close(fd);
  if (!bound) throw std::runtime_error(std::string("no free port on 127.0.0.1: ") + std::strerror(errno));
  return ntohs(address.sin_port);
}

PrivateCups::PrivateCups(bool listenOnLoopback, bool debugLog) : debugLog_(debugLog) {
  // Chosen before WriteConfiguration, which writes the Listen line for it.
  if (listenOnLoopback) port_ = FreeLoopbackPort();
  const char* tmp = std::getenv("TMPDIR");
  // A unix socket path must stay short.
  std::string base = tmp && *tmp && std::strlen(tmp) < 60 ? tmp : "/tmp";
  std::string pattern = base + "/quillora-cups-XXXXXX";
  // mkdtemp replaces the six X's in place and creates the folder with them.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  folder_ = pattern;
  try {
    for (const char* dir : {"conf", "spool", "spool/tmp", "cache", "state", "log", "devices", "home"}) {
      std::filesystem::create_directory(folder_ / dir);
    }
    // The filters run as lp and must reach the spool and the descriptions.
    if (geteuid() == 0) {
      if (const struct group* lp = getgrnam("lp"); lp && chown(folder_.c_str(), 0, lp->gr_gid) == 0) {
        // Mode 0710: the owner keeps full access, and group lp may pass through the folder but not
        // list it.
        chmod(folder_.c_str(), 0710);
      }
    }
    WriteConfiguration();

    // Saved before being changed, so Stop can set each back, or unset it when it had no value.
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER", "HOME"}) {
      const char* value = std::getenv(name);
      savedEnvironment_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    setenv("CUPS_SERVERROOT", (folder_ / "conf").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // The user's own ~/.cups/lpoptions (a default of theirs, say) stays out.
    setenv("HOME", (folder_ / "home").c_str(), 1);
    cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again and drops its connection

    // Start runs last, with the configuration and environment already in place.
    Start();
  } catch (...) {
    Stop();
    throw;
  }
}

PrivateCups::~PrivateCups() { Stop(); }

void PrivateCups::WriteConfiguration() const {
  // cupsd refuses to run its helpers as root.
  std::string user = "lp", groupName = "lp", systemGroup = "root";
  // As root the helpers run as lp. Otherwise cupsd runs them as the current user and group, and
  // that group also serves as the system group.
  if (geteuid() != 0) {
    const passwd* pw = getpwuid(geteuid());
    const struct group* gr = getgrgid(getegid());
    if (!pw || !gr) throw std::runtime_error("cannot name the current user and group");
    user = pw->pw_name;
    groupName = systemGroup = gr->gr_name;
  }
  const std::string dir = folder_.string();
  std::ofstream files(folder_ / "conf" / "cups-files.conf");
  files << "User " << user << "\nGroup " << groupName << "\nSystemGroup " << systemGroup << "\n"
        << "ServerRoot " << dir << "/conf\n"
        << "RequestRoot " << dir << "/spool\n"
        << "TempDir " << dir << "/spool/tmp\n"
        << "CacheDir " << dir << "/cache\n"
        << "StateDir " << dir << "/state\n"
        << "ErrorLog " << dir << "/log/error_log\n"
        << "AccessLog " << dir << "/log/access_log\n"
        << "PageLog " << dir << "/log/page_log\n"
        << "Printcap " << dir << "/printcap\n"
        << "CreateSelfSignedCerts no\n"
        << "FileDevice Yes\n";
  // Anyone who reaches the socket may do anything: only the folder's owner can.
  std::ofstream daemon(folder_ / "conf" / "cupsd.conf");
  daemon << "Listen " << Socket().string() << "\n";
  if (port_ > 0) daemon << "Listen 127.0.0.1:" << port_ << "\n";
  // Job files and history are preserved so tests can read spooled documents and the attributes of
  // finished jobs.
  daemon << "Browsing No\nBrowseLocalProtocols none\nWebInterface No\n"
         << "LogLevel " << (debugLog_ ? "debug" : "info") << "\nMaxLogSize 0\n"
         << "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
         << "DefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n"
         << "  JobPrivateAccess all\n  JobPrivateValues none\n"
         << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
         << "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
         << "</Policy>\n";
  // Both streams are checked only after everything is written; a failed open leaves its stream
  // false.
  if (!files || !daemon) throw std::runtime_error("cannot write the cupsd configuration in " + dir);
}

void PrivateCups::Start() {
  const std::string cupsd = Tool("cupsd");
  const std::string conf = (folder_ / "conf").string();
  const std::string log = (folder_ / "log" / "cupsd.out").string();
  // -f keeps cupsd in the foreground, so pid_ is the scheduler itself, which Stop signals.
  std::vector<std::string> argv = {cupsd, "-f", "-c", conf + "/cupsd.conf", "-s", conf + "/cups-files.conf"};
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + cupsd + ": " + std::strerror(spawned));
  }

  const auto deadline = Clock::now() + 15s;
  // Each try opens and at once closes a connection. A cupsd that has already exited is reaped, and
  // pid_ is cleared so Stop does not signal it.
  while (!Connect(Socket())) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("cupsd stopped at start:\n" + LogTail());
    }
    if (Clock::now() > deadline) throw std::runtime_error("cupsd did not answer within 15 s:\n" + LogTail());
    std::this_thread::sleep_for(10ms);
  }
}

// A second call finds pid_ at -1 and the saved list empty, and only tries the folder removal
// again.
void PrivateCups::Stop() noexcept {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // SIGTERM first, then SIGKILL once 10 s have passed without the process ending.
    const auto deadline = Clock::now() + 10s;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
  }
  for (const auto& [name, value] : savedEnvironment_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  savedEnvironment_.clear();
  // Makes libcups read CUPS_SERVER again, now the restored value.
  cupsSetServer(nullptr);
  std::error_code ignored;
  // The error_code overload keeps a removal failure from throwing out of a noexcept function.
  std::filesystem::remove_all(folder_, ignored);
}

std::string PrivateCups::LogTail() const {
  std::string text;
  for (const char* name : {"cupsd.out", "error_log"}) {
    std::ifstream in(folder_ / "log" / name);
    std::stringstream content;
    content << in.rdbuf();
    std::string s = content.str();
    // Keeps the last 4000 characters of each log, marked with "..." when cut; a missing log gives
    // an empty section.
    if (s.size() > 4000) s = "..." + s.substr(s.size() - 4000);
    text += std::string("--- ") + name + "\n" + s;
  }
  return text;
}

void PrivateCups::Admin(const std::vector<std::string>& argv) const {
  const CommandResult result = RunCommand(argv, true);
  // The message holds the whole command line, its exit code and its output.
  if (result.exitCode != 0) {
    std::string command;
    for (const std::string& arg : argv) command += arg + " ";
    throw std::runtime_error(command + "failed (" + std::to_string(result.exitCode) + "): " + result.output);
  }
}

void PrivateCups::AddQueue(const std::string& name) {
  // The file:/dev/null device throws the printed output away.
  Admin({Tool("lpadmin"), "-p", name, "-E", "-v", "file:/dev/null"});
}

void PrivateCups::AddDriverQueue(const std::string& name, const std::string& ppdOrModel) {
  // An existing file is passed as a PPD with -P; anything else is taken as a model name for -m.
  const bool file = std::filesystem::is_regular_file(ppdOrModel);
  Admin({Tool("lpadmin"), "-p", name, "-E", "-v", "file://" + DeviceOutput(name).string(), file ? "-P" : "-m",
         ppdOrModel});
}

void PrivateCups::AddEverywhereQueue(const std::string& name, const std::string& printerUri) {
  Admin({Tool("lpadmin"), "-p", name, "-E", "-v", printerUri, "-m", "everywhere"});
  // The scheduler makes the queue's description from the printer after
  // lpadmin returns; until then the queue is a raw one, without the
  // printer's sizes, feeds and types, and a job would go without them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    // CUPS_HTTP_DEFAULT reaches the server named by CUPS_SERVER, the private one. A missing dest
    // counts as not described and frees nothing.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    const char* model = dest ? cupsGetOption("printer-make-and-model", dest->num_options, dest->options) : nullptr;
    const bool described = model && std::string_view(model) != "Local Raw Printer";
    cupsFreeDests(dest ? 1 : 0, dest);
    if (described) return;
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the queue " + name + " got no description of " + printerUri + " within 20 s:\n" +
                               LogTail());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void PrivateCups::AddClass(const std::string& name, const std::vector<std::string>& members) {
  // Each member queue must already exist; lpadmin -c adds it to the class, which is then enabled
  // and set accepting.
  for (const std::string& member : members) Admin({Tool("lpadmin"), "-p", member, "-c", name});
  Admin({Tool("cupsenable"), name});
  Admin({Tool("cupsaccept"), name});
}

void PrivateCups::SetQueueOption(const std::string& queue, const std::string& option) {
  Admin({Tool("lpadmin"), "-p", queue, "-o", option});
}

void PrivateCups::Pause(const std::string& queue) { Admin({Tool("cupsdisable"), queue}); }

void PrivateCups::SetDefault(const std::string& name) {
  Admin({Tool("lpadmin"), "-d", name});
  // Remembered so RemoveDefault knows which queue to recreate.
  default_ = name;
}

void PrivateCups::RemoveDefault() {
  if (!default_) return;
  // The scheduler only loses its default with the queue itself.
  Admin({Tool("lpadmin"), "-x", *default_});
  // The queue comes back as a plain AddQueue queue on file:/dev/null, without the driver or device
  // it had before.
  AddQueue(*default_);
  default_.reset();
}

void PrivateCups::SetAccepting(const std::string& queue, bool accepting) {
  Admin({Tool(accepting ? "cupsaccept" : "cupsreject"), queue});
}

std::vector<CupsJob> PrivateCups::Jobs() const {
  const Http http = Connect(Socket());
  if (!http) throw std::runtime_error("cannot reach the private scheduler:\n" + LogTail());
  // cupsDoRequest frees request whether or not it succeeds, so ask takes it over. Status codes
  // above successful-ok-events-complete are errors.
  const auto ask = [&](ipp_t* request, const char* what, const char* requested) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, requested);
    Ipp response(cupsDoRequest(http.get(), request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      throw std::runtime_error(std::string(what) + " failed: " + cupsLastErrorString());
    }
    return response;
  };

  ipp_t* list = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(list, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
  ippAddString(list, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  const Ipp listed = ask(list, "Get-Jobs", "job-id");
  std::vector<int> ids;
  // Every job-id in the answer is collected, then sorted ascending so the result is in job order.
  for (ipp_attribute_t* attr = ippFindAttribute(listed.get(), "job-id", IPP_TAG_INTEGER); attr;
       attr = ippFindNextAttribute(listed.get(), "job-id", IPP_TAG_INTEGER)) {
    ids.push_back(ippGetInteger(attr, 0));
  }
  std::sort(ids.begin(), ids.end());

  // Get-Jobs answers with a bare summary for a finished job the scheduler has
  // put out of memory; Get-Job-Attributes reads it back in first.
  std::vector<CupsJob> jobs;
  for (const int id : ids) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    const Ipp response = ask(request, "Get-Job-Attributes", "all");
    CupsJob& job = jobs.emplace_back();
    job.id = id;
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr; attr = ippNextAttribute(response.get())) {
      const char* name = ippGetName(attr);
      // Only job-group attributes are kept, each as the text ippAttributeString gives, cut to fit
      // the 2048-byte buffer.
      if (ippGetGroupTag(attr) != IPP_TAG_JOB || !name) continue;
      const std::string key = name;
      char value[2048];
      ippAttributeString(attr, value, sizeof value);
      job.attributes[key] = value;
      if (key == "job-state") job.state = ippGetInteger(attr, 0);
      if (key == "job-printer-uri") job.queue = std::filesystem::path(value).filename().string();
    }
  }
  return jobs;
}

std::vector<CupsJob> PrivateCups::WaitForCompletedJobs(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::vector<CupsJob> jobs = Jobs();
    // Every job the scheduler knows counts, including ones completed before this call.
    const auto completed = static_cast<std::size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const CupsJob& job) { return job.completed(); }));
    // Completion is checked before failure, so with count 1 a completed and an aborted job return,
    // while with count 2 the same jobs throw.
    if (completed >= count) return jobs;
    const bool failed = std::any_of(jobs.begin(), jobs.end(), [](const CupsJob& job) {
      return job.state == IPP_JSTATE_STOPPED || job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED;
    });
    if (failed || Clock::now() > deadline) {
      throw std::runtime_error("waiting for " + std::to_string(count) + " completed jobs, " +
                               (failed ? std::string("a job failed") : "timed out") + ": " + Describe(jobs) + "\n" +
                               LogTail());
    }
    std::this_thread::sleep_for(10ms);
  }
}

std::string PrivateCups::ErrorLog() const {
  std::ifstream in(folder_ / "log" / "error_log");
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::filesystem::path PrivateCups::SpooledDocument(int jobId) const {
  char name[32];
  // Job 42 gives "d00042-001", the job's first document.
  std::snprintf(name, sizeof name, "d%05d-001", jobId);
  return folder_ / "spool" / name;
}

std::map<std::string, std::string> FeatureChoices(const std::string& postscript) {
  std::map<std::string, std::string> choices;
  std::istringstream lines(postscript);
  for (std::string line; std::getline(lines, line);) {
    constexpr std::string_view kFeature = "%%BeginFeature: *";
    // For "%%BeginFeature: *PageSize Env10" the option is "PageSize" and the choice "Env10"; a
    // later line for the same option replaces the earlier choice.
    if (!line.starts_with(kFeature)) continue;
    std::istringstream words(line.substr(kFeature.size()));
    std::string option, choice;
    words >> option >> choice;
    choices[option] = choice;
  }
  return choices;
}

std::optional<cups_page_header2_t> FirstRasterHeader(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
  cups_page_header2_t header;
  // Gives nullopt when the file cannot be opened, is not CUPS raster, or holds no page header; the
  // raster stream is closed before its descriptor.
  const bool read = raster && cupsRasterReadHeader2(raster, &header);
  if (raster) cupsRasterClose(raster);
  ::close(fd);
  return read ? std::optional(header) : std::nullopt;
}

}  // namespace quillora::test
