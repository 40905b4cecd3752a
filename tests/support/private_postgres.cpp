/*
 * Runs a throwaway PostgreSQL cluster with the Debian server binaries found under
 * /usr/lib/postgresql. The constructor makes a temporary folder, runs initdb in it and starts the
 * server; the destructor stops the server and deletes the folder. Every command goes through Run,
 * which switches to the postgres user when the process is root. running_ makes repeated Start or
 * Stop calls do nothing.
 */
#include "support/private_postgres.h"

#include <glob.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

std::string ServerBin() {
  glob_t found{};
  std::string bin;
  // glob sorts its matches, so with versions 15 and 16 installed the last path is 16's; no match
  // leaves bin empty, which Installed reports as false.
  if (::glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path();
  }
  ::globfree(&found);
  return bin;
}

}  // namespace

bool PrivatePostgres::Installed() { return !ServerBin().empty(); }

PrivatePostgres::PrivatePostgres() : bin_(ServerBin()), port_(FreeLoopbackPort()) {
  if (bin_.empty()) throw std::runtime_error("PostgreSQL is not installed (Debian package postgresql)");
  std::string pattern = "/tmp/quillora-postgres-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  // As root the server runs as postgres, so that user must own the folder, which mkdtemp made for
  // its owner only.
  if (::geteuid() == 0) {
    const passwd* owner = ::getpwnam("postgres");
    if (!owner || ::chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
      throw std::runtime_error("as root the cluster runs as the user postgres, which is missing");
    }
  }
  // initdb makes the superuser quillora with trust authentication, which is why the later commands
  // pass no password.
  Run("initdb", bin_ + "/initdb -D " + folder_ + "/data -U quillora -A trust -E UTF8 --no-locale --no-sync > " +
                    folder_ + "/initdb.log 2>&1");
  Start();
}

PrivatePostgres::~PrivatePostgres() {
  try {
    Stop();
  } catch (const std::exception&) {
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PrivatePostgres::Run(const std::string& what, const std::string& command) {
  // Only the test's own folder and port go into the command.
  const std::string line = ::geteuid() == 0 ? "runuser -u postgres -- sh -c '" + command + "'" : command;
  if (std::system(line.c_str()) != 0) {
    throw std::runtime_error(what + " failed: " + line + " (see " + folder_ + ")");
  }
}

void PrivatePostgres::Start() {
  if (running_) return;
  Run("pg_ctl start", bin_ + "/pg_ctl -D " + folder_ + "/data -w -l " + folder_ + "/server.log -o \"-p " +
                          std::to_string(port_) + " -k " + folder_ +
                          " -c listen_addresses=127.0.0.1 -c fsync=off\" start > /dev/null");
  running_ = true;
}

void PrivatePostgres::Stop() {
  if (!running_) return;
  // Cleared before pg_ctl runs, so a stop that throws is not tried again by the destructor.
  running_ = false;
  Run("pg_ctl stop", bin_ + "/pg_ctl -D " + folder_ + "/data -w -m fast stop > /dev/null");
}

std::string PrivatePostgres::CreateDatabase() {
  const std::string name = "book" + std::to_string(++databases_);
  Run("createdb", bin_ + "/createdb -h 127.0.0.1 -p " + std::to_string(port_) + " -U quillora " + name);
  return name;
}

}  // namespace quillora::test
