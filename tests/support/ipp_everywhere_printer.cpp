/*
 * Stands up a private IPP Everywhere printer for tests. The constructor renders the requested
 * media into an ippeveprinter attribute file and writes a shell print command. It then starts a
 * session dbus-daemon on a socket inside the folder, and ippeveprinter on a loopback port pointed
 * at that bus, polling until each is ready. Any failure during start-up calls Stop and rethrows,
 * since a throwing constructor runs no destructor; the destructor calls the same Stop. Received
 * jobs land in the spool folder, where Documents and ReceivedAttributes read them back.
 */
#include "support/ipp_everywhere_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/private_cups.h"

// The inherited environment, copied behind the extra variables when a child is spawned.
extern char** environ;

namespace quillora::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// ippeveprinter lives in sbin, which a user's PATH may lack.
std::string Program(const std::string& name) {
  // Absolute paths are tried first; when neither exists the bare name is returned, and
  // posix_spawnp in Spawn then searches PATH for it.
  for (const char* dir : {"/usr/sbin/", "/usr/bin/"}) {
    if (access((dir + name).c_str(), X_OK) == 0) return dir + name;
  }
  return name;
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// argv is taken by value so its strings stay alive and writable while their data() pointers sit in
// args for posix_spawnp. extraEnv comes before the inherited variables in the child's environment.
// The child reads from /dev/null and writes both stdout and stderr into log, truncated, with mode
// 0600. posix_spawnp returns an error number rather than setting errno, hence strerror(spawned).
pid_t Spawn(std::vector<std::string> argv, const std::filesystem::path& log, const std::vector<std::string>& extraEnv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> environment(extraEnv);
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
  return pid;
}

// Sends SIGTERM and polls every 10 ms for up to 5 s, then sends SIGKILL and waits without limit.
// pid is set to -1 so a second call, as from the destructor after Stop, does nothing.
void End(pid_t& pid) noexcept {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + 5s;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid = -1;
}

// A missing or unreadable file gives an empty string, so the error messages built from logs still
// form.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ippeveprinter's attribute file for a monochrome raster printer.
std::string Attributes(const std::vector<std::string>& sizes, IppEverywherePrinter::CustomSizes custom,
                       const std::vector<std::string>& sources, const std::vector<std::string>& types,
                       const std::vector<IppEverywherePrinter::ReadyMedium>& ready) {
  // Each margin is 423 hundredths of a millimetre, the unit IPP uses for media dimensions.
  const std::string margins =
      " MEMBER integer media-left-margin 423 MEMBER integer media-right-margin 423"
      " MEMBER integer media-top-margin 423 MEMBER integer media-bottom-margin 423";
  // The custom range in hundredths of a millimetre: 7620-21590 is 76.2 to 215.9 mm across and
  // 12700-35560 is 127 to 355.6 mm long, matching the custom_min and custom_max names added below.
  const std::string range =
      "MEMBER rangeOfInteger x-dimension 7620-21590 MEMBER rangeOfInteger y-dimension 12700-35560";
  std::string names, dimensions, database, first;
  // Every entry goes into media-col-database. The first one added becomes media-col-default, a
  // non-empty name joins media-supported, and only a taken entry joins media-size-supported.
  const auto add = [&](const std::string& name, const std::string& size, bool taken) {
    const std::string entry = "{MEMBER collection media-size {" + size + "}" + margins + "}";
    if (first.empty()) first = entry;
    if (!name.empty()) names += (names.empty() ? "" : ",") + name;
    // What the printer checks a job's size against.
    if (taken) dimensions += (dimensions.empty() ? "{" : ",{") + size + "}";
    database += (database.empty() ? "" : ",") + entry;
  };
  // Looks a PWG name up in libcups; width and length come back in hundredths of a millimetre, so
  // iso_a4_210x297mm gives x 21000 and y 29700. An unknown name throws.
  const auto dimensionsOf = [](const std::string& name) {
    const pwg_media_t* pwg = pwgMediaForPWG(name.c_str());
    if (!pwg) throw std::runtime_error("unknown size " + name);
    return "MEMBER integer x-dimension " + std::to_string(pwg->width) + " MEMBER integer y-dimension " +
           std::to_string(pwg->length);
  };
  // Named sizes go first, so the first of sizes supplies media-col-default as well as
  // media-default.
  for (const std::string& name : sizes) add(name, dimensionsOf(name), true);
  // The range entry carries no name of its own; its two names are appended here instead. With
  // claimed, add is told to keep the range out of the size list.
  if (custom != IppEverywherePrinter::CustomSizes::none) {
    names += ",custom_min_76.2x127mm,custom_max_215.9x355.6mm";
    add({}, range, custom == IppEverywherePrinter::CustomSizes::taken);
  }
  std::string media;
  // Each option gets a -supported list and a -default of its first value; an empty list adds
  // neither line.
  for (const auto& [option, values] : {std::pair{"media-source", &sources}, std::pair{"media-type", &types}}) {
    if (values->empty()) continue;
    std::string list;
    for (const std::string& value : *values) list += (list.empty() ? "" : ",") + value;
    media += std::string("ATTR keyword ") + option + "-supported " + list + "\nATTR keyword " + option + "-default " +
             values->front() + "\n";
  }
  std::string readyCols, readyNames;
  // Each ready medium becomes a collection of its size, the same margins, its feed and, when set,
  // a media-source-properties collection; media-ready lists the same sizes in the same order.
  for (const IppEverywherePrinter::ReadyMedium& medium : ready) {
    std::string properties;
    if (!medium.feedDirection.empty()) {
      properties += " MEMBER keyword media-source-feed-direction " + medium.feedDirection;
    }
    if (medium.feedOrientation != 0) {
      properties += " MEMBER enum media-source-feed-orientation " + std::to_string(medium.feedOrientation);
    }
    readyCols += (readyCols.empty() ? "" : ",") + std::string("{MEMBER collection media-size {") +
                 dimensionsOf(medium.size) + "}" + margins + " MEMBER keyword media-source " + medium.source +
                 (properties.empty() ? "" : " MEMBER collection media-source-properties {" + properties + "}") + "}";
    readyNames += (readyNames.empty() ? "" : ",") + medium.size;
  }
  if (!ready.empty()) {
    media += "ATTR collection media-col-ready " + readyCols + "\nATTR keyword media-ready " + readyNames + "\n";
  }
  // sizes.at(0) throws std::out_of_range when sizes is empty, so at least one named size is
  // required. The printer is described as 600 dpi, 8-bit grey PWG raster only, one-sided and
  // monochrome.
  return media +
         "ATTR mimeMediaType document-format-supported image/pwg-raster\n"
         "ATTR mimeMediaType document-format-default image/pwg-raster\n"
         "ATTR keyword media-supported " +
         names +
         "\n"
         "ATTR keyword media-default " +
         sizes.at(0) +
         "\n"
         "ATTR collection media-size-supported " +
         dimensions +
         "\n"
         "ATTR collection media-col-database " +
         database +
         "\n"
         "ATTR collection media-col-default " +
         first +
         "\n"
         "ATTR keyword media-col-supported "
         "media-size,media-left-margin,media-right-margin,media-top-margin,media-bottom-margin,media-source,media-"
         "type\n"
         "ATTR integer media-left-margin-supported 423\n"
         "ATTR integer media-right-margin-supported 423\n"
         "ATTR integer media-top-margin-supported 423\n"
         "ATTR integer media-bottom-margin-supported 423\n"
         "ATTR enum orientation-requested-supported 3,4,5,6\n"
         "ATTR enum orientation-requested-default 3\n"
         "ATTR keyword print-scaling-supported auto,auto-fit,fill,fit,none\n"
         "ATTR keyword print-scaling-default auto\n"
         "ATTR keyword sides-supported one-sided\n"
         "ATTR keyword sides-default one-sided\n"
         "ATTR keyword print-color-mode-supported monochrome\n"
         "ATTR keyword print-color-mode-default monochrome\n"
         "ATTR enum print-quality-supported 4\n"
         "ATTR enum print-quality-default 4\n"
         "ATTR resolution printer-resolution-supported 600dpi\n"
         "ATTR resolution printer-resolution-default 600dpi\n"
         "ATTR keyword pwg-raster-document-type-supported sgray_8\n"
         "ATTR resolution pwg-raster-document-resolution-supported 600dpi\n"
         "ATTR keyword pwg-raster-document-sheet-back normal\n"
         "ATTR text printer-make-and-model \"Envelope Printer\"\n"
         "ATTR keyword ipp-features-supported ipp-everywhere\n"
         "ATTR boolean color-supported false\n";
}

}  // namespace

// Both files are written before any process starts, because ippeveprinter is handed their paths on
// its command line.
IppEverywherePrinter::IppEverywherePrinter(const std::filesystem::path& folder, const std::vector<std::string>& sizes,
                                           CustomSizes custom, const std::vector<std::string>& sources,
                                           const std::vector<std::string>& types, const std::vector<ReadyMedium>& ready)
    : folder_(folder) {
  std::filesystem::create_directories(folder_ / "spool");
  std::ofstream(folder_ / "printer.conf") << Attributes(sizes, custom, sources, types, ready);
  // The print command writes the job's attributes, which ippeveprinter
  // gives it as IPP_ variables, into the document's .prn.
  const auto command = folder_ / "print-command";
  std::ofstream(command) << "#!/bin/sh\nenv | grep '^IPP_'\n";
  // owner_all sets the mode to owner read, write and execute, so ippeveprinter can run the script.
  std::filesystem::permissions(command, std::filesystem::perms::owner_all);
  try {
    // The bus is a unix socket inside the folder, so nothing is shared with the user's session bus
    // or the system bus.
    const std::string bus = "unix:path=" + (folder_ / "bus").string();
    bus_ = Spawn({Program("dbus-daemon"), "--session", "--nofork", "--address=" + bus}, folder_ / "bus.log", {});
    const auto busDeadline = Clock::now() + 10s;
    // dbus-daemon creates the socket file once it listens; the printer is not started before then.
    while (!std::filesystem::exists(folder_ / "bus")) {
      if (Clock::now() > busDeadline) throw std::runtime_error("no message bus:\n" + Read(folder_ / "bus.log"));
      std::this_thread::sleep_for(10ms);
    }
    // FreeLoopbackPort releases the port again before returning, so ippeveprinter binds it itself.
    port_ = FreeLoopbackPort();
    // ippeveprinter gets the private bus as its system bus, and its output goes to printer.log for
    // error messages.
    printer_ = Spawn({Program("ippeveprinter"), "-r", "off", "-n", "localhost", "-p", std::to_string(port_), "-d",
                      (folder_ / "spool").string(), "-k", "-c", command.string(), "-a",
                      (folder_ / "printer.conf").string(), "Envelope Printer"},
                     folder_ / "printer.log", {"DBUS_SYSTEM_BUS_ADDRESS=" + bus});
    const auto deadline = Clock::now() + 15s;
    // The loop ends once the port accepts a connection. A child that has already exited is reaped
    // here, and printer_ is cleared so Stop does not signal a reaped pid.
    while (!Answers(port_)) {
      int status = 0;
      if (waitpid(printer_, &status, WNOHANG) == printer_) {
        printer_ = -1;
        throw std::runtime_error("ippeveprinter stopped at start:\n" + Read(folder_ / "printer.log"));
      }
      if (Clock::now() > deadline) throw std::runtime_error("ippeveprinter did not answer within 15 s");
      std::this_thread::sleep_for(20ms);
    }
  } catch (...) {
    // Ends whichever of the two processes had started before the failure.
    Stop();
    throw;
  }
}

IppEverywherePrinter::~IppEverywherePrinter() { Stop(); }

// The printer is ended before the bus it uses.
void IppEverywherePrinter::Stop() noexcept {
  End(printer_);
  End(bus_);
}

// Copies document because replace_extension changes the path in place; "7-untitled.pwg" reads
// "7-untitled.prn".
std::string IppEverywherePrinter::ReceivedAttributes(const std::filesystem::path& document) const {
  std::filesystem::path prn = document;
  return Read(prn.replace_extension(".prn"));
}

std::string IppEverywherePrinter::Uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }

std::vector<std::filesystem::path> IppEverywherePrinter::Documents() const {
  std::vector<std::filesystem::path> documents;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "spool")) {
    // Beside each document lies what the print command wrote, as .prn.
    if (entry.is_regular_file() && entry.path().extension() != ".prn") documents.push_back(entry.path());
  }
  // Named after the job: "7-untitled.pwg".
  const auto job = [](const std::filesystem::path& p) { return std::stoi(p.filename().string()); };
  // Sorting by the numeric job id keeps job 10 after job 9, where name order would put "10-..."
  // first. stoi throws on a file name without a leading number.
  std::sort(documents.begin(), documents.end(), [&](const auto& a, const auto& b) { return job(a) < job(b); });
  return documents;
}

}  // namespace quillora::test
