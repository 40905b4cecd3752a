#pragma once

#include <string>

namespace quillora::test {

// A PostgreSQL cluster of the test's own (Debian's initdb and pg_ctl) in a
// temporary folder, on a free port of 127.0.0.1, trusting local
// connections; stopped and removed with the object. PostgreSQL refuses to
// run as root, so as root it runs as the user postgres (the package's).
class PrivatePostgres {
 public:
  // Raises std::runtime_error when the cluster cannot be made or started.
  PrivatePostgres();
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // Whether Debian's server is installed; the tests that need it say so when not.
  static bool Installed();

  int port() const { return port_; }
  std::string user() const { return "quillora"; }
  // A new, empty database.
  std::string CreateDatabase();
  // Like the server going away and coming back.
  void Stop();
  void Start();

 private:
  void Run(const std::string& what, const std::string& command);
  std::string folder_;
  std::string bin_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace quillora::test
